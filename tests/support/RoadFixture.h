#pragma once
// Small road scenes for tests of cars and what they meet: a row of lanes of
// one segment, the generic pooler, cars taken from their templates' pools and
// simple obstacles on a lane.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/physics/PhysicsSimulator.h"
#include "core/pooling/GenericPooler.h"
#include "core/pooling/PoolingExt.h"
#include "engine/content/Template.h"
#include "cars/CarController.h"
#include "road/GenericLink.h"
#include "road/ILinkableExtensions.h"
#include "road/LaneHolder.h"
#include "road/TrafficDriver.h"
#include "road/RoadLane.h"
#include "support/TestWorld.h"

namespace Tests {

// A fixed obstacle on a lane: cruise and current speed 0, a 2-unit box.
struct TestObstacle : Levels::GenericLink {
    float CurrentSpeed() const override { return 0; }
    glm::vec3 Position() const override { return GetTransform().Position(); }
    Levels::Bounds GetBounds() const override { return Levels::Bounds(Position(), {2, 2, 2}); }
    bool IsObstacle() const override { return true; }
};

struct RoadFixture {
    TestWorld world;
    Pooling::GenericPooler* pooler = nullptr;
    std::vector<Levels::RoadLane*> lanes;  // left to right

    // The pooler, and the physics stepping of the game scene (registered
    // first, so each fixed tick steps the world before the cars move).
    RoadFixture() {
        pooler = world.Scene().CreateObject("GenericPooler").AddComponent<Pooling::GenericPooler>();
        world.Scene().CreateObject("PhysicsSimulator").AddComponent<GM::PhysicsSimulator>();
    }

    // `count` lanes `width` wide side by side, centred on x 0, from z 0 to
    // `length` in `boxes` equal boxes (one box is one segment: no dead ends).
    const std::vector<Levels::RoadLane*>& BuildLanes(int count, float width = 4.0f, float length = 1000.0f, int boxes = 1) {
        nlohmann::json children = nlohmann::json::array();
        const float box = length / static_cast<float>(boxes);
        for (int i = 0; i < count; ++i) {
            const float x = (i - (count - 1) * 0.5f) * width;
            nlohmann::json segments = nlohmann::json::array();
            for (int b = 0; b < boxes; ++b)
                segments.push_back({{"center", {x, 1, box * (static_cast<float>(b) + 0.5f)}}, {"extents", {width * 0.5f, 1.5f, box * 0.5f}}});
            nlohmann::json fields = {{"m_LaneSegments", segments}};
            if (i > 0) fields["m_LeftLane"] = "#lane" + std::to_string(i - 1);
            if (i + 1 < count) fields["m_RightLane"] = "#lane" + std::to_string(i + 1);
            children.push_back({{"name", "Lane" + std::to_string(i)},
                                {"id", "lane" + std::to_string(i)},
                                {"components", nlohmann::json::array({{{"type", "RoadLane"}, {"fields", fields}}})}});
        }
        nlohmann::json root = {{"name", "Markup"}, {"children", children}};
        engine::Template tpl(root, "lanes.json", world.engine.Assets());
        engine::SceneObject& m = tpl.Instantiate(world.Scene());
        lanes.clear();
        for (int i = 0; i < count; ++i)
            lanes.push_back(m.GetTransform().GetChild(static_cast<size_t>(i))->GetSceneObject().GetComponent<Levels::RoadLane>());
        for (Levels::RoadLane* l : lanes) l->Init(nullptr);
        return lanes;
    }

    const engine::Template& CarTemplate(const std::string& resourcePath) {
        return world.engine.Assets().Load<engine::Template>(resourcePath);
    }

    // A car from the pool of a template, put at z and into service on the
    // lane (grabbed by force: height 0.8, a random x inside the lane).
    Cars::CarController* Car(const std::string& templatePath, Levels::RoadLane* lane, float z, float speed = -1) {
        return Car(CarTemplate(templatePath), lane, z, speed);
    }
    Cars::CarController* Car(const engine::Template& tpl, Levels::RoadLane* lane, float z, float speed = -1) {
        const float x = lane ? lane->GetCenterAt({0, 0, z}).x : 0.0f;
        auto* car = Pooling::PoolingExt::Pool<Cars::CarController>(&tpl, glm::vec3(x, 0.8f, z));
        if (!car) return nullptr;
        if (Levels::TrafficDriver* driver = Levels::TrafficDriver::Of(*car)) driver->Init(lane);
        else car->Init();
        if (speed >= 0) car->SetCarSpeed(speed);
        return car;
    }

    // An obstacle at (lane centre, y, z) tied into the lane's chain by the
    // cars' placement rule.
    TestObstacle* Obstacle(Levels::RoadLane* lane, float z, float y = 0.8f) {
        auto& o = world.Scene().CreateObject("Obstacle");
        o.GetTransform().SetPosition({lane->GetCenterAt({0, 0, z}).x, y, z});
        auto* ob = o.AddComponent<TestObstacle>();
        lane->AddObject(ob);
        if (Levels::ILinkable* c = lane->GetObjectClosestTo(ob)) {
            const glm::vec3 d = c->Position() - ob->Position();
            if (glm::dot(d, ob->Position() + glm::vec3(0, 0, 1)) >= 0) Levels::ILinkableExtensions::LinkBehindOf(ob, c);
            else Levels::ILinkableExtensions::LinkAheadOf(ob, c);
        }
        return ob;
    }

    void Frames(int n) { world.Frames(n); }
    // Runs frames of 1/50 s: exactly one physics step each.
    void Steps(int n) { world.Frames(n, 0.02); }
};

}  // namespace Tests
