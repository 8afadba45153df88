#pragma once
#include "engine/anim/Animator.h"

namespace RuntimeConst {

// Parameter ids of the animator PlayerAnimator drives, and the one state it
// asks about. Each name is hashed once, at first use.
struct AnimConst {
    static int IsTurningLeft() {
        static const int id = engine::Animator::StringToHash("isTurningLeft");
        return id;
    }
    static int IsTurningRight() {
        static const int id = engine::Animator::StringToHash("isTurningRight");
        return id;
    }
    static int HasJumped() {
        static const int id = engine::Animator::StringToHash("hasJumped");
        return id;
    }
    // A trigger; cleared as a bool when the animator is reset.
    static int HasLanded() {
        static const int id = engine::Animator::StringToHash("hasLanded");
        return id;
    }
    static int HasCrashed() {
        static const int id = engine::Animator::StringToHash("hasCrashed");
        return id;
    }
    // Float: how far the character sank since the last frame (positive while falling).
    static int TranslationUp() {
        static const int id = engine::Animator::StringToHash("TranslationUp");
        return id;
    }
    static int HitGround() {
        static const int id = engine::Animator::StringToHash("hitGround");
        return id;
    }
    static int IsExtraFalling() {
        static const int id = engine::Animator::StringToHash("isExtraFalling");
        return id;
    }
    // The jump's second phase, during which the motion trail is on.
    static int JumpStartTwoState() {
        static const int id = engine::Animator::StringToHash("JumpStartTwo");
        return id;
    }
};

}  // namespace RuntimeConst
