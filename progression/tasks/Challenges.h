#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "progression/tasks/TasksData.h"

namespace engine {
class Asset;
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace Data {

class ITaskCar;

// Land on a number of cars in one run ("Hop on 3 cars"). The task manager's
// hop count starts at -1, so the car the character is spawned on does not count.
class ChallengeAttachCar final : public TasksData {
public:
    int _stepUp = 1;
    int _attachCarCounter = -1;

    const std::string& TextTaskPartTwo() override;
    const std::string& TextDesiredValue() override { return TextTaskPartTwo(); }
    void RunChallenge(Profile::TaskManager& tm) override;
    void AfterInitialCall(Profile::TaskManager&) override { _attachCarCounter = -1; }
};

// Crash the car into hard obstacles a number of times; progress is kept
// across runs in the profile until the task completes.
class ChallengeCrashCar final : public TasksData {
public:
    int _stepUp = 1;
    int _crashCarCounter = -1;

    const std::string& TextTaskPartTwo() override;
    const std::string& TextDesiredValue() override { return TextTaskPartTwo(); }
    void RunChallenge(Profile::TaskManager& tm) override;
    void AfterInitialCall(Profile::TaskManager& tm) override;
    void BeforeAddCurrencyValueCall(Profile::TaskManager& tm) override;
};

// Smash a number of breakable obstacles; progress is kept across runs.
class ChallengeDestroyObstacle final : public TasksData {
public:
    int _stepUp = 1;
    int _destObstCounter = -1;

    const std::string& TextTaskPartTwo() override;
    const std::string& TextDesiredValue() override { return TextTaskPartTwo(); }
    void RunChallenge(Profile::TaskManager& tm) override;
    void AfterInitialCall(Profile::TaskManager& tm) override;
    void BeforeAddCurrencyValueCall(Profile::TaskManager& tm) override;
};

// Reach a distance within one run; the label's target figure counts the
// distance up while the run goes on.
class ChallengeDriveDistance final : public TasksData {
public:
    static constexpr float kRunningWidth = 200;  // the target text while it counts the distance
    static constexpr float kRestingWidth = 80;

    int _stepUp = 200;
    float _distance = 0;
    int _currDistance = 0;

    const std::string& TextTaskPartTwo() override;
    const std::string& TextDesiredValue() override { return TextTaskPartTwo(); }
    void RunChallenge(Profile::TaskManager& tm) override;
    void AfterInitialCall(Profile::TaskManager& tm) override;
    void BeforeAddCurrencyValueCall(Profile::TaskManager& tm) override;
};

// Stay on one car for some seconds without jumping; the timer runs in game
// time (slow motion slows it) and restarts at every jump.
class ChallengeStayOnCar final : public TasksData {
public:
    int _stepUp = 1;
    float _stayOnCarTimer = 0;

    const std::string& TextTaskPartTwo() override;  // "5.0"
    const std::string& TextDesiredValue() override;  // "5"
    void RunChallenge(Profile::TaskManager& tm) override;
    void AfterInitialCall(Profile::TaskManager&) override { _stayOnCarTimer = 0; }
};

// Steal the first car of the catalogue that is still locked. The ring fills
// over a fixed 6 s of riding it, whatever that car's own steal time; the task
// completes when the car is unlocked.
class ChallengeUnlockCar final : public TasksData {
public:
    static constexpr float kFillSeconds = 6;

    engine::Asset* _allCarsList = nullptr;  // the car catalogue (an ICarCatalogue)
    float _unlockCarTimer = 0;
    std::vector<const ITaskCar*> _buffer;  // the locked cars, in catalogue order
    engine::Ref<engine::SceneObject> _carModelLabel;
    // The label model of each car the task may name, made hidden under the
    // label's anchor when the task screen wakes, then shown and hidden.
    struct LabelModel {
        const engine::Template* tpl = nullptr;
        engine::Ref<engine::SceneObject> model;
    };
    std::vector<LabelModel> _labelModels;

    // The task's car: the first locked one, or none.
    const ITaskCar* TaskCar() const { return _buffer.empty() ? nullptr : _buffer.front(); }

    const std::string& TextTaskPartTwo() override;
    const std::string& TextDesiredValue() override { return m_Desired; }
    void RunChallenge(Profile::TaskManager& tm) override;
    void BeforeInitialCall(Profile::TaskManager& tm) override;
    void AfterInitialCall(Profile::TaskManager& tm) override;
    void BeforeAddCurrencyValueCall(Profile::TaskManager& tm) override;
    void Prepare(Profile::TaskManager& tm) override;
    // Only while some car of the catalogue is still locked.
    bool CanBeOffered() const override;

private:
    void RebuildBuffer();
    void DestroyModel();
    engine::SceneObject* ShowModel(const engine::Template& tpl, engine::Transform& anchor);
    void ShowCounter(Profile::TaskManager& tm, bool on);
};

}  // namespace Data
