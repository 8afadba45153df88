#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/pooling/AutoPooler.h"
#include "core/pooling/GenericPoolElement.h"
#include "core/pooling/GenericPooler.h"
#include "core/pooling/PoolingExt.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "support/TestWorld.h"

namespace PoolTests {

// A pooled element that records what the pool did to it ("PoolProbe" in content).
struct PoolProbe : Pooling::GenericPoolElement {
    int commissions = 0;
    int decommissions = 0;
    glm::vec3 awakePosition{-1.0f};
    engine::Transform* awakeParent = nullptr;
    bool available = false;
    bool throwOnAvailable = false;
    bool throwOnDecommission = false;
    double returnedAt = -1;  // fixed time of the last decommission

    void Awake() override {
        awakePosition = GetTransform().Position();
        awakeParent = GetTransform().Parent();
    }
    bool IsAvailable() const override {
        if (throwOnAvailable) throw std::runtime_error("boom");
        return available;
    }
    void Commission() override {
        ++commissions;
        GenericPoolElement::Commission();
    }
    void Decommission(bool bForce) override {
        if (throwOnDecommission) throw std::runtime_error("stuck");
        if (!IsCommissioned()) return;
        ++decommissions;
        available = false;
        returnedAt = engine::Time().FixedTime();
        GenericPoolElement::Decommission(bForce);
    }
};

// A fresh engine with a generic and an auto pooler, and templates made in code.
struct PoolWorld {
    Tests::TestWorld world;
    Pooling::GenericPooler* pooler = nullptr;
    Pooling::AutoPooler* autoPooler = nullptr;

    PoolWorld() {
        Pooling::PoolingExt::ShouldPreloadOverTime = true;
        pooler = world.Scene().CreateObject("GenericPooler").AddComponent<Pooling::GenericPooler>();
        autoPooler = world.Scene().CreateObject("AutoPooler").AddComponent<Pooling::AutoPooler>();
    }

    // Registers a template under "test/<name>" (content names it "@test/<name>").
    const engine::Template* AddTemplate(const std::string& name, const nlohmann::json& root) {
        auto& assets = world.engine.Assets();
        return static_cast<engine::Template*>(
            &assets.Add("test/" + name, std::make_unique<engine::Template>(root, name + ".json", assets)));
    }
    // A template of one object carrying a PoolProbe.
    const engine::Template* Probe(const std::string& name) {
        return AddTemplate(name, {{"name", name}, {"components", {{{"type", "PoolProbe"}}}}});
    }

    Pooling::GenericPool& PoolOf(Pooling::GenericPooler& p, const engine::Template* tpl) { return *p.FindPool(tpl); }
    void Frames(int n, double seconds = 1.0 / 60.0) { world.Frames(n, seconds); }
    engine::Scene& Scene() { return world.Scene(); }
};

}  // namespace PoolTests
