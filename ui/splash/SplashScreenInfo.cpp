/*
 * Turns elapsed splash time into one graphic's alpha; Init has to run before Update, because it
 * captures the colour that later writes reuse.
 */
#include "ui/splash/SplashScreenInfo.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Struct<SplashScreenInfo>("SplashScreenInfo")
                     .Field("m_SplashScreenImage", &SplashScreenInfo::m_SplashScreenImage)
                     .Field("m_ShowCurve", &SplashScreenInfo::m_ShowCurve));

void SplashScreenInfo::Init() {
    if (engine::Graphic* g = m_SplashScreenImage.Get()) m_Color = g->color;
    const auto& keys = m_ShowCurve.Keys();
    // Relies on keys in time order: keys at 0.5, 2 and 3 give 0.5 here and 3 below.
    StartTime = keys.empty() ? 0.0f : keys.front().time;
    FinishTime = keys.empty() ? 0.0f : keys.back().time;
    m_CurrentValue = m_PrevValue = std::numeric_limits<float>::quiet_NaN();
}

void SplashScreenInfo::Update(float time) {
    engine::Graphic* g = m_SplashScreenImage.Get();
    if (!g) return;
    m_PrevValue = m_CurrentValue;
    m_CurrentValue = m_ShowCurve.Evaluate(time);
    // NaN differs from everything, so the first update always applies.
    if (m_CurrentValue == m_PrevValue) return;
    // Captured (1, 0.5, 0, 1) with curve value 0.25 gives (1, 0.5, 0, 0.25).
    g->color = glm::vec4(glm::vec3(m_Color), m_CurrentValue);
}

}  // namespace UI
