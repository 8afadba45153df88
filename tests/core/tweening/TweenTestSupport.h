#pragma once
#include <string>
#include <vector>

#include "core/tweening/ABTweener.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/TestWorld.h"

namespace Tests {

// Writes each signal of a tweener into one list as it fires ("A", "B",
// "started", "tween", "complete"), so tests read the order of events.
struct TweenEvents {
    std::vector<std::string> seen;
    void Watch(Tweening::Tweener& t) {
        t.OnStarted.Subscribe([this] { seen.push_back("started"); });
        t.OnTween.Subscribe([this] { seen.push_back("tween"); });
        t.OnComplete.Subscribe([this] { seen.push_back("complete"); });
    }
    void Watch(Tweening::ABTweener& t) {
        Watch(static_cast<Tweening::Tweener&>(t));
        t.OnAReached.Subscribe([this] { seen.push_back("A"); });
        t.OnBReached.Subscribe([this] { seen.push_back("B"); });
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& s : seen) n += s == what;
        return n;
    }
    // The events other than the per-update "tween".
    std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        for (const auto& s : seen)
            if (s != "tween") out.push_back(s);
        return out;
    }
};

inline engine::Transform& Place(TestWorld& world, const std::string& name, const glm::vec3& pos,
                                engine::Transform* parent = nullptr) {
    engine::SceneObject& o = world.Scene().CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(pos);
    return o.GetTransform();
}

}  // namespace Tests
