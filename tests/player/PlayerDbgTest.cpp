/*
 * Jumps the character off a car at four speeds with three seeds each, then prints for every run
 * the clock times at which the ground-hit count changed within 400 frames, with the final height
 * and kinematic state to read by eye.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/physics/Rigidbody.h"
#include "player/PlayerTestWorld.h"
TEST(PlayerDbg, Fall) {
  for (float sp : {10.f, 15.f, 20.f, 27.f}) for (int seed : {1,2,3}) {
    Tests::PlayerTestWorld w{100.0f};
    engine::Random::Seed(seed);
    auto* car = w.Car(1, 0, sp);
    auto* p = w.Spawn(car);
    w.Press(); w.Frames(1); w.Release();
    int last = 0; std::string times;
    for (int i = 0; i < 400; ++i) {
        w.Frames(1);
        if (false) { auto q = p->GetTransform().Position(); auto v = p->Rigibody()->Velocity(); printf("g t=%.3f hits=%d y=%.3f x=%.3f v=(%.2f %.2f %.2f)\n", w.engine().GetClock().Time(), w.log.hitGround, q.y, q.x, v.x, v.y, v.z); }
        // std::to_string writes six decimals, so a time of 1.234567 is kept as 1.234.
        if (w.log.hitGround != last) { times += std::to_string(w.engine().GetClock().Time()).substr(0,5) + " "; last = w.log.hitGround; }
    }
    printf("f speed %.0f seed %d hits %d y=%.3f kin=%d : %s\n", sp, seed, w.log.hitGround, p->GetTransform().Position().y, p->Rigibody()->IsKinematic(), times.c_str());
  }
}
