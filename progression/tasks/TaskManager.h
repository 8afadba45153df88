#pragma once
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "core/signals/Signal.h"

namespace Data {
class ITaskLabel;
class TasksData;
}  // namespace Data

namespace Profile {

// What the task manager needs from the screen it lives on: the label, the
// run's distance, its animations and the currency text. The task screen
// component (ui/) implements it.
class ITaskView {
public:
    virtual Data::ITaskLabel* Label() = 0;
    // The run's distance, measured as the in-game display does.
    virtual float DrivenDistance() = 0;
    virtual void PlayAnimation(std::string_view name) = 0;
    // The currency display during the count-up.
    virtual void WriteCurrency(int balance) = 0;
    // The label's root object shown or hidden as a whole.
    virtual void SetLabelActive(bool on) = 0;

protected:
    ~ITaskView() = default;
};

// The task system: keeps the task list, picks the current task and sets it up
// on the label, counts the game events tasks read, runs the current task
// every physics step of a run once the tutorial is behind the player, and
// after a run pays the reward with a counting-up balance or goes back to the
// menu. Tasks are offered in cycles: each once per cycle, for at most two runs.
class TaskManager {
public:
    static constexpr const char* kShowOnStartAnimation = "ShowTaskOnStart_Animation";
    static constexpr const char* kDoneAfterGameAnimation = "ChallengeDone_AfterGame_Animation";
    static constexpr const char* kDoneInGameAnimation = "ChallengeDone_InGame_Animation";
    // Count-ups that may run at once (a new reward does not stop a running one).
    static constexpr int kMaxCountUps = 4;

    TaskManager(ITaskView& view, std::vector<Data::TasksData*> tasks, float delayBeforeLerping = 1,
                float currencyLerpDuration = 1);
    ~TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    // Subscribes to the hub; the subscriptions end with the manager.
    void Subscribe();
    // Tasks run only after the tutorial has been completed three times.
    static bool TasksActive();

    // The engine's physics step: runs the current task.
    void FixedStep(float stepDuration);
    // Every frame, also under the paused menu: moves the count-ups on.
    void Frame(float deltaTime, double gameTime);

    // Picks the task for the next run and sets it up.
    void SelectTaskNumber();
    // The label's animations call these.
    void ShowMainMenu();
    void Show() { view_.SetLabelActive(true); }
    void Hide() { view_.SetLabelActive(false); }

    // ---- for the tasks ----
    Data::ITaskLabel* TaskLabelObj() const { return view_.Label(); }
    float DrivenDistance() { return view_.DrivenDistance(); }
    void PlayAnimation(std::string_view name) { view_.PlayAnimation(name); }
    bool ChallengeIsDone() const { return _chalengeIsDone; }
    void SetChallengeIsDone(bool done) { _chalengeIsDone = done; }
    bool FlagDestObstChallenge() const { return _flagDestObstChallenge; }
    void SetFlagDestObstChallenge(bool on) { _flagDestObstChallenge = on; }
    bool FlagDestCarsChallenge() const { return _flagDestCarsChallenge; }
    void SetFlagDestCarsChallenge(bool on) { _flagDestCarsChallenge = on; }
    int ValueHop() const { return _valueHop; }
    bool StayOnCar() const { return _stayOnCar; }
    // The locked car the player is stealing, none when not stealing.
    const std::string* IdLockedCar() const { return _hasIdLockedCar ? &_idLockedCar : nullptr; }
    // Length of the physics step being run.
    float StepDuration() const { return _stepDuration; }

    // ---- state ----
    Data::TasksData* CurrentTask() const;
    int ChallengeNumber() const { return _challengeNumber; }
    const std::vector<Data::TasksData*>& Buffer() const { return _bufer; }
    const std::vector<Data::TasksData*>& Tasks() const { return _tasksData; }
    int CountUpsRunning() const;
    // How many times a task has been picked: at creation, and whenever the
    // last one was completed or had its two runs (a task set up again for
    // its second run is the same pick).
    int Picks() const { return _picks; }

    // Decimal text written into a string's own room.
    static void WriteDecimal(std::string& out, int value) {
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        out.assign(buf, end);
    }

private:
    struct CountUp {
        bool running = false;
        float delay = 0;
        bool lerping = false;
        double start = 0;
        int target = 0;
    };
    void StartCountUp(int reward);
    void StepCountUp(CountUp& c, float deltaTime, double gameTime);
    bool Offerable(int index) const;

    ITaskView& view_;
    std::vector<Data::TasksData*> _tasksData;
    float _delayBeforeLerping;
    float _currencyLerpDuration;

    bool _chalengeIsDone = false;
    bool _flagDestObstChallenge = false;
    bool _flagDestCarsChallenge = false;
    int _challengeNumber = 0;
    int _valueHop = -1;
    bool _stayOnCar = false;
    bool _fallCounted = false;  // this run's fall has been counted
    std::string _idLockedCar;
    bool _hasIdLockedCar = false;
    std::vector<Data::TasksData*> _bufer;
    float _stepDuration = 0;
    int _picks = 0;
    std::array<CountUp, kMaxCountUps> _countUps{};
    std::vector<SignalsFramework::Subscription> _subs;
};

}  // namespace Profile
