#include "cars/CarSteal.h"

#include "cars/CarController.h"
#include "cars/CarData.h"
#include "cars/StealProgressBar.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"

namespace Cars {

using GM::Hub;
using Profile::PlayerProfile;
using UpdateSys::UpdateSystem;

namespace {

// Seconds between the end of the steal's wait and the unlock.
constexpr float kStealDoneDelay = 0.2f;
// The bar's frame updates end once its countdown is this far below 0.
constexpr float kStealBarEnd = -1.0f;
// The bar's tilt toward the camera, in degrees about x and y.
constexpr float kStealBarTiltX = 45.0f;
constexpr float kStealBarTiltY = -5.0f;

void SetActiveSafe(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* so = o.Get()) so->SetActive(active);
}

}  // namespace

void CarSteal::Awake() { m_Car = GetSceneObject().GetComponent<CarController>(); }

void CarSteal::OnDisable() { UpdateSystem::StopUpdate(this); }

bool CarSteal::IsStealing() const {
    const engine::RoutineScheduler& routines = GetEngine().Routines();
    return routines.IsRunning(m_StealRoutine) || routines.IsRunning(m_StealDoneRoutine);
}

void CarSteal::Begin() {
    Stop();
    m_StealRoutine = StartRoutine(StealYourCar());
}

void CarSteal::Stop() {
    StopRoutine(m_StealRoutine);
    StopRoutine(m_StealDoneRoutine);
}

engine::Routine CarSteal::StealYourCar() {
    Data::CarData* data = m_Car ? m_Car->_carData : nullptr;
    if (!data || data->IsUnlocked()) {
        if (!PlayerProfile::IsTutorialDone()) Hub::FiveStepOff.Fire();
        co_return;
    }
    // The first locked car stolen ends the tutorial at the start of its steal.
    if (!PlayerProfile::IsTutorialDone()) {
        Hub::FiveStepOn.Fire();
        PlayerProfile::SetIsTutorialDone(true);
    }
    Hub::CarID.Fire(data->Id());
    UI::StealProgressBar* bar = m_Car->_stealCarProgressBar;
    if (bar) {
        m_FillStartTimer = bar->FillDuration();
        // The bar's root stays hidden in the template until a steal needs it;
        // a done mark is only ever shown by the steal that earned it.
        SetActiveSafe(bar->_imageDone, false);
        SetActiveSafe(bar->_prefab, true);
        SetActiveSafe(bar->_progressBar, true);
        // Full from the first frame it shows, not from the next physics step.
        UpdateBarFill();
        m_TiltBar = true;
    }
    UpdateSystem::StartUpdate(this);
    // A car being stolen skids along its skid curve; the release stops the
    // steal, so the fleet tells this car when it comes.
    m_Car->SetSkidding(true);

    co_await engine::WaitForSeconds{data->StealTime()};

    if (bar) SetActiveSafe(bar->_progressBar, false);
    m_Car->SetSkidding(false);
    m_StealDoneRoutine = StartRoutine(StealCarDone());
}

engine::Routine CarSteal::StealCarDone() {
    co_await engine::WaitForSeconds{kStealDoneDelay};
    Data::CarData* data = m_Car->_carData;
    // A character that has left by now leaves the model locked.
    if (!m_Car->HasPlayer() || !data) co_return;
    if (UI::StealProgressBar* bar = m_Car->_stealCarProgressBar) SetActiveSafe(bar->_imageDone, true);
    Hub::CarUnlocked.Fire(data->Id());
    data->SetFlagNewCarInPreview(true);
    if (PlayerProfile::IsTutorialDone()) Hub::FiveStepOff.Fire();
}

void CarSteal::OnRelease() {
    Stop();
    if (!m_Car) return;
    m_Car->SetSkidding(false);
    UI::StealProgressBar* bar = m_Car->_stealCarProgressBar;
    if (!bar) return;
    SetActiveSafe(bar->_progressBar, false);
    // Without a done mark the root shows nothing more: it goes too, so a car
    // left behind after an abandoned steal keeps no canvas laid out, and the
    // hidden bar is tilted no more. The done mark over a car left behind
    // keeps its tilt until the countdown has run out.
    const engine::SceneObject* done = bar->ImageDone();
    if (!done || !done->ActiveSelf()) {
        SetActiveSafe(bar->_prefab, false);
        m_TiltBar = false;
    }
}

// Every car's bar goes at the clean-up, not only an unlocked model's: the bar
// of an abandoned steal keeps nothing to show, and a root left on would keep
// its canvas laid out for as long as the car idles in its pool.
void CarSteal::OnLevelCleanUp() { HideBar(); }

void CarSteal::OnDecommission() { HideBar(); }

void CarSteal::HideBar() {
    UI::StealProgressBar* bar = m_Car ? m_Car->_stealCarProgressBar : nullptr;
    if (!bar) return;
    m_TiltBar = false;
    SetActiveSafe(bar->_prefab, false);
    SetActiveSafe(bar->_imageDone, false);
}

void CarSteal::UpdateBarFill() {
    UI::StealProgressBar* bar = m_Car ? m_Car->_stealCarProgressBar : nullptr;
    if (!bar) return;
    const float duration = bar->FillDuration();
    // The countdown only moves while a steal's frames run: every car calls
    // this each physics step, and one with no steal running writes nothing.
    if (m_FillWritten && m_FilledAtTimer == m_FillStartTimer && m_FilledAtDuration == duration) return;
    m_FillWritten = true;
    m_FilledAtTimer = m_FillStartTimer;
    m_FilledAtDuration = duration;
    const float fill = duration > 0 ? m_FillStartTimer / duration : 0.0f;
    bar->FillCarImage().SetFillAmount(fill);
    bar->FillLineImage().SetFillAmount(fill);
}

void CarSteal::OnSystemUpdate(float deltaTime) {
    m_FillStartTimer -= deltaTime;
    // The frames run on to the countdown's end even with the bar hidden (the
    // order of the frame updates stays as it was), but a hidden bar is not
    // tilted.
    UI::StealProgressBar* bar = m_TiltBar ? m_Car->_stealCarProgressBar : nullptr;
    if (bar) {
        // The Euler angles are built from the rotations' quaternion
        // components, not from their angles: the bar keeps a nearly constant
        // tilt of about 45 degrees about x and -5 about y.
        engine::Transform& t = bar->GetTransform();
        const glm::quat b = t.Rotation();
        const glm::quat car = m_Car->GetTransform().Rotation();
        t.SetEulerAngles({b.x + kStealBarTiltX, b.y + car.y + kStealBarTiltY, b.z});
    }
    if (m_FillStartTimer <= kStealBarEnd) UpdateSystem::StopUpdate(this);
}

}  // namespace Cars
