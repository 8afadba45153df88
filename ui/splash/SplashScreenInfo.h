#pragma once
#include <limits>

#include <glm/glm.hpp>

#include "engine/anim/Curve.h"
#include "engine/scene/Object.h"

namespace engine {
class Graphic;
}

namespace UI {

// One picture of the splash: a graphic whose opacity follows a curve over
// the seconds the splash has been shown. It is visible from the curve's
// first key to its last.
struct SplashScreenInfo {
    engine::Ref<engine::Graphic> m_SplashScreenImage;
    engine::Curve m_ShowCurve;

    float StartTime = 0;
    float FinishTime = 0;
    glm::vec4 m_Color{1.0f};
    float m_CurrentValue = std::numeric_limits<float>::quiet_NaN();
    float m_PrevValue = std::numeric_limits<float>::quiet_NaN();

    // Takes the graphic's colour and the curve's first and last key times
    // (0 and 0 without keys); forgets the opacities shown.
    void Init();
    // Shows the curve's opacity at `time`; the graphic is touched only when
    // the opacity changes (and always at the first update).
    void Update(float time);
};

}  // namespace UI
