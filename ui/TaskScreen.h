#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "progression/tasks/TaskManager.h"

namespace engine {
class SceneObject;
class UiAnimator;
}  // namespace engine
namespace Data {
class TasksData;
}
namespace PlayerControl {
class CameraControl;
}
namespace Spawning {
class SpawnPoint;
}

namespace UI {

class SoftCurrency;
class TaskLabel;

// The task screen in the game scene: holds the task list and the label, the
// currency display and the distance reference the tasks need, and runs the
// task manager from the engine's own callbacks (its physics step for the
// tasks, its frame for the count-up, which goes on under the paused results).
//
// The label's animations reach the manager through named operations: Show,
// Hide, ShowMainMenu, StartParticleSystem, and ShowDonePanel / HideDonePanel
// for the panel with the balance shown after a paid task.
class TaskScreen final : public engine::Component, public Profile::ITaskView {
public:
    engine::Ref<engine::UiAnimator> _animation;       // plays the label's animations
    engine::Ref<engine::UiAnimator> _particleSystem;  // a coin burst on the screen
    // ---- "Tasks" ----
    std::vector<Data::TasksData*> _tasksData;  // each asset's number is its position here
    // ---- "UI Components" ----
    engine::Ref<TaskLabel> _taskLabelObj;
    engine::Ref<SoftCurrency> _softCurrency;
    engine::Ref<engine::SceneObject> _donePanel;  // "Task complete" and the balance
    // ---- "ComponentForDriveDistance" ----
    engine::Ref<Spawning::SpawnPoint> _spawnPoint;
    engine::Ref<PlayerControl::CameraControl> _camera;
    float _delayBeforeLerping = 1;
    float _currencyLerpDuration = 1;

    TaskScreen() { UseEngineCallbacks(kUpdate | kFixedUpdate); }
    ~TaskScreen() override;

    Profile::TaskManager& Manager() { return *m_Manager; }
    const Profile::TaskManager& Manager() const { return *m_Manager; }

    // ---- Profile::ITaskView ----
    Data::ITaskLabel* Label() override;
    float DrivenDistance() override;
    void PlayAnimation(std::string_view name) override;
    void WriteCurrency(int balance) override;
    void SetLabelActive(bool on) override;

    void StartParticleSystem();

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    std::unique_ptr<Profile::TaskManager> m_Manager;
};

}  // namespace UI
