/*
 * Colours go to the car's highlight renderers through the material block cache, while skid marks
 * are switched on the trails gathered at Awake. Once laying stops, the component registers for
 * updates and polls those trails until they are empty, then hides their object and unregisters
 * itself.
 */
#include "cars/CarLook.h"

#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/ShaderConst.h"
#include "core/update/UpdateSystem.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneObject.h"

namespace Cars {

void CarLook::Awake() {
    m_Car = GetSceneObject().GetComponent<CarController>();
    if (!m_Car) return;
    if (engine::SceneObject* skid = m_Car->_skidmarks.Get()) skid->GetComponentsInChildren(m_SkidTrails, true);
    // What the first highlight would allocate, made now.
    Utility::MaterialBlockLookup::Prepare(m_Car->_highlightRenderers);
}

void CarLook::SetColor(const glm::vec4& c, bool isLockedCar) {
    using RuntimeConst::ShaderConst;
    using Utility::MaterialBlockLookup;
    if (!m_Car) return;
    auto& renderers = m_Car->_highlightRenderers;
    // A locked car is tinted through its base colour with emission off, any other through its
    // emission colour with emission on. Neither branch resets the colour the other one writes.
    if (isLockedCar) {
        MaterialBlockLookup::SetFloat(renderers, ShaderConst::EmissionToogle(), 0.0f);
        MaterialBlockLookup::SetColor(renderers, ShaderConst::Color(), c);
    } else {
        MaterialBlockLookup::SetFloat(renderers, ShaderConst::EmissionToogle(), 1.0f);
        MaterialBlockLookup::SetColor(renderers, ShaderConst::EmissionColor(), c);
    }
}

void CarLook::ResetColor() {
    if (m_Car) Utility::MaterialBlockLookup::ResetBlock(m_Car->_highlightRenderers);
}

void CarLook::Highlight() {
    if (m_Highlighted) return;
    if (m_Car && m_Car->_carData) SetColor(m_Car->_carData->HighlightColor(), false);
    // Set even when there is no car data to take a colour from. A direct SetColor leaves this flag
    // alone.
    m_Highlighted = true;
}

void CarLook::UnHighlight() {
    ResetColor();
    m_Highlighted = false;
}

using UpdateSys::UpdateSystem;

void CarLook::OnDisable() { UpdateSystem::StopUpdate(this); }

void CarLook::ShowSkidmarks(bool shown) {
    engine::SceneObject* skid = m_Car ? m_Car->_skidmarks.Get() : nullptr;
    if (!skid || shown == m_Laying) return;
    m_Laying = shown;
    for (engine::TrailRenderer* trail : m_SkidTrails) trail->emitting = shown;
    if (shown) {
        // Cancels the hiding left pending by an earlier stop; otherwise the next update could find
        // the trails still empty and hide the object again.
        UpdateSystem::StopUpdate(this);
        skid->SetActive(true);  // a fresh set of marks when it was hidden
    } else {
        UpdateSystem::StartUpdate(this);
    }
}

void CarLook::OnSystemUpdate(float) {
    // One trail with points left is enough to keep the whole object shown.
    for (const engine::TrailRenderer* trail : m_SkidTrails)
        if (trail->PointCount() > 0) return;
    if (engine::SceneObject* skid = m_Car->_skidmarks.Get()) skid->SetActive(false);
    UpdateSystem::StopUpdate(this);
}

void CarLook::ClearSkidTrails() {
    for (engine::TrailRenderer* trail : m_SkidTrails) trail->Clear();
    // Without this, the next ShowSkidmarks(true) would count as a repeat and return early.
    m_Laying = false;
    UpdateSystem::StopUpdate(this);
    if (engine::SceneObject* skid = m_Car ? m_Car->_skidmarks.Get() : nullptr) skid->SetActive(false);
}

}  // namespace Cars
