#pragma once
#include "engine/anim/Animator.h"

namespace RuntimeConst {

// Parameter ids of the character's body animator (set by PlayerAnimation).
// Each name is hashed once, at first use; the names are shared with the
// controller content (content/player/anim/).
struct AnimKey {
    static int Idle() {
        static const int id = engine::Animator::StringToHash("idle");
        return id;
    }
    static int IsFly() {
        static const int id = engine::Animator::StringToHash("isFly");
        return id;
    }
    static int FirstPhaseDied() {
        static const int id = engine::Animator::StringToHash("firstPhaseDied");
        return id;
    }
    static int SecondPhaseDied() {
        static const int id = engine::Animator::StringToHash("secondPhaseDied");
        return id;
    }
    static int ThirdPhaseDied() {
        static const int id = engine::Animator::StringToHash("thirdPhaseDied");
        return id;
    }
    // The name is spelt this way in the controller too.
    static int ExtraFalling() {
        static const int id = engine::Animator::StringToHash("Exrta Falling");
        return id;
    }
};

}  // namespace RuntimeConst
