#pragma once
#include <glm/glm.hpp>

namespace PlayerControl {

class Player;

// Payload of PlayerJumped: where the jump started and how it went.
struct JumpOutData {
    glm::vec3 JumpedFrom{0.0f};  // position of the car jumped from
    PlayerControl::Player* Player = nullptr;
    float AreaSize = 0;          // the landing search radius
    bool ForcedPushAway = false; // the jump was forced by a crash
};

}  // namespace PlayerControl
