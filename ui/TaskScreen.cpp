/*
 * Connects the task manager to the scene: it drives the manager from the engine's callbacks and
 * answers it as its view. Awake builds the manager, lets the animator's named operations call into
 * it, and then subscribes it. From there the fixed step and the frame feed it time, while the
 * manager reaches the label, the camera distance, the animations and the currency text through the
 * view methods. A missing scene reference makes a view method do nothing, or return null or zero.
 */
#include "ui/TaskScreen.h"

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "player/CameraControl.h"
#include "player/SpawnPoint.h"
#include "progression/tasks/TasksData.h"
#include "ui/SoftCurrency.h"
#include "ui/TaskLabel.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<TaskScreen>("TaskScreen")
                     .Field("_animation", &TaskScreen::_animation)
                     .Field("_particleSystem", &TaskScreen::_particleSystem)
                     .Field("_tasksData", &TaskScreen::_tasksData)
                     .Field("_taskLabelObj", &TaskScreen::_taskLabelObj)
                     .Field("_softCurrency", &TaskScreen::_softCurrency)
                     .Field("_donePanel", &TaskScreen::_donePanel)
                     .Field("_spawnPoint", &TaskScreen::_spawnPoint)
                     .Field("_camera", &TaskScreen::_camera)
                     .Field("_delayBeforeLerping", &TaskScreen::_delayBeforeLerping)
                     .Field("_currencyLerpDuration", &TaskScreen::_currencyLerpDuration));

TaskScreen::~TaskScreen() = default;

void TaskScreen::Awake() {
    // The manager must exist before the operations can run, since their lambdas use it without a
    // null check. The same holds for Update and FixedUpdate, so Awake has to come before both.
    m_Manager = std::make_unique<Profile::TaskManager>(*this, _tasksData, _delayBeforeLerping, _currencyLerpDuration);
    if (engine::UiAnimator* a = _animation.Get()) {
        a->SetOperation("Show", [this] { m_Manager->Show(); });
        a->SetOperation("Hide", [this] { m_Manager->Hide(); });
        a->SetOperation("ShowMainMenu", [this] { m_Manager->ShowMainMenu(); });
        a->SetOperation("StartParticleSystem", [this] { StartParticleSystem(); });
        a->SetOperation("ShowDonePanel", [this] {
            if (engine::SceneObject* p = _donePanel.Get()) p->SetActive(true);
        });
        a->SetOperation("HideDonePanel", [this] {
            if (engine::SceneObject* p = _donePanel.Get()) p->SetActive(false);
        });
    }
    m_Manager->Subscribe();
}

void TaskScreen::FixedUpdate() { m_Manager->FixedStep(GetEngine().GetClock().FixedDeltaTime()); }

void TaskScreen::Update() {
    const engine::Clock& clock = GetEngine().GetClock();
    // The manager gets the frame's length and the running time; the physics step above gets only
    // its fixed length.
    m_Manager->Frame(clock.DeltaTime(), clock.Time());
}

Data::ITaskLabel* TaskScreen::Label() { return _taskLabelObj.Get(); }

float TaskScreen::DrivenDistance() {
    const PlayerControl::CameraControl* camera = _camera.Get();
    const Spawning::SpawnPoint* spawn = _spawnPoint.Get();
    if (!camera || !spawn) return 0;
    // The camera's own offset is taken out so that it does not count as distance. With the camera
    // at z 95, an offset of -10 and the spawn point at 5, the result is 95 + 10 - 5 = 100.
    return camera->GetTransform().Position().z - camera->Offset().z - spawn->Position().z;
}

void TaskScreen::PlayAnimation(std::string_view name) {
    if (engine::UiAnimator* a = _animation.Get()) a->Play(name);
}

void TaskScreen::WriteCurrency(int balance) {
    // Writes the given balance, not the profile's, so the text can show values in between during a
    // count-up. SoftCurrency::Refresh overwrites it with the profile's value.
    SoftCurrency* currency = _softCurrency.Get();
    if (engine::Text* t = currency ? currency->SoftCurrencyText() : nullptr)
        Profile::TaskManager::WriteDecimal(t->text, balance);
}

void TaskScreen::SetLabelActive(bool on) {
    TaskLabel* label = _taskLabelObj.Get();
    if (engine::SceneObject* root = label ? label->Prefab() : nullptr) root->SetActive(on);
}

void TaskScreen::StartParticleSystem() {
    engine::UiAnimator* burst = _particleSystem.Get();
    // The first clip is played whatever its name; the list is checked beforehand because front()
    // on an empty vector is undefined.
    if (burst && !burst->clips.empty()) burst->Play(burst->clips.front().name);
}

}  // namespace UI
