/*
 * Prints which enter and exit calls a trigger box receives while its object and the movers inside
 * it are switched off, moved and switched on again. It asserts nothing, so the result is read from
 * the output.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TestWorld.h"
namespace {
struct Probe : engine::Component {
    std::string log;
    void OnTriggerEnter(engine::Collider& c) override { log += "enter:" + c.Name() + " "; }
    void OnTriggerExit(engine::Collider& c) override { log += "exit:" + c.Name() + " "; }
};
TEST(ZzScratch, PooledReuse2) {
    Tests::TestWorld w;
    auto& t = w.Scene().CreateObject("T");
    auto* box = t.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({10, 4, 100});
    box->SetCenter({0, 2, 50});
    auto* probe = t.AddComponent<Probe>();
    auto& c = w.Scene().CreateObject("C");
    c.GetTransform().SetPosition({0, 0.8f, 50});
    c.AddComponent<engine::CharacterMover>();
    // D stays inside at z 60 and active throughout, which shows what the box reports for a mover
    // that is left alone.
    auto& other = w.Scene().CreateObject("D");
    other.GetTransform().SetPosition({0, 0.8f, 60});
    other.AddComponent<engine::CharacterMover>();
    // The log is emptied after printing, so each line holds only the calls since the previous
    // step.
    auto step = [&](const char* what) { w.engine.Physics().Step(0.02f); std::printf("%s: %s\n", what, probe->log.c_str()); probe->log.clear(); };
    step("inside");
    c.SetActive(false);
    step("C died inside");
    step("-");
    t.SetActive(false);
    step("T recycled");
    t.GetTransform().SetPosition({0, 0, 1000});
    t.SetActive(true);
    step("T placed at 1000");
    c.GetTransform().SetPosition({0, 0.8f, 900});
    c.SetActive(true);
    step("C reused at 900");
    // The box now covers z 1000 to 1100, so this walk starts in front of it and ends behind it.
    for (float z = 900; z < 1120; z += 0.5f) {
        c.GetTransform().SetPosition({0, 0.8f, z});
        w.engine.Physics().Step(0.02f);
        if (!probe->log.empty()) { std::printf("z %.1f: %s\n", z, probe->log.c_str()); probe->log.clear(); }
    }
}
}
