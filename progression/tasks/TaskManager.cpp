/*
 * Picks the task for the coming runs, gathers the run state that tasks read, and counts rewards
 * into the currency balance. Subscribe must run before play, as it prepares the tasks, picks the
 * first one and connects the Hub events that drive the rest. From then on FixedStep runs the
 * current task and Frame advances the count-ups. Between runs, closing the result screen settles
 * the task, and the main menu event drops a used-up task and selects again. _bufer holds the tasks
 * left in the cycle, and _challengeNumber is an index into it, not into _tasksData.
 */
#include "progression/tasks/TaskManager.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "flow/Hub.h"
#include "flow/JumpOutData.h"
#include "progression/PlayerProfile.h"
#include "progression/tasks/TasksData.h"

namespace Profile {

using GM::Hub;

TaskManager::TaskManager(ITaskView& view, std::vector<Data::TasksData*> tasks, float delayBeforeLerping,
                         float currencyLerpDuration)
    : view_(view),
      _tasksData(std::move(tasks)),
      _delayBeforeLerping(delayBeforeLerping),
      _currencyLerpDuration(currencyLerpDuration) {
    _bufer.reserve(_tasksData.size());
    // Null entries are removed here because SelectTaskNumber calls into the tasks without checking
    // them.
    _tasksData.erase(std::remove(_tasksData.begin(), _tasksData.end(), nullptr), _tasksData.end());
}

TaskManager::~TaskManager() {
    // The handlers capture this, so they must be disconnected before the object goes.
    for (auto& s : _subs) s.Dispose();
}

bool TaskManager::TasksActive() { return PlayerProfile::IsTutorialDone() && PlayerProfile::TutorCounter() == 3; }

void TaskManager::Subscribe() {
    _challengeNumber = PlayerProfile::ChallengeNumber();
    // Comes before the selection, since the chosen task is set up there and may want what Prepare
    // made, such as the car models.
    for (Data::TasksData* task : _tasksData)
        if (task) task->Prepare(*this);
    SelectTaskNumber();
    _subs.push_back(Hub::AddDestroyValueCount.Subscribe([this] {
        if (_flagDestObstChallenge && !_chalengeIsDone)
            PlayerProfile::SetProgressTaskDestroyObstacle(PlayerProfile::ProgressTaskDestroyObstacle() + 1);
    }));
    // The hop count starts at -1, so the car the character starts on brings it to 0 and the next
    // one to 1.
    _subs.push_back(Hub::AddAttachValueCount.Subscribe([this] {
        _stayOnCar = true;
        ++_valueHop;
    }));
    _subs.push_back(Hub::AddCrashCarValueCount.Subscribe([this] {
        if (_flagDestCarsChallenge && !_chalengeIsDone)
            PlayerProfile::SetProgressTaskDestroyCar(PlayerProfile::ProgressTaskDestroyCar() + 1);
    }));
    // The flag tells whether the id is valid. A jump lowers it and leaves the old text in the
    // string, so the string must not be read without the flag.
    _subs.push_back(Hub::CarID.Subscribe([this](const std::string& id) {
        _idLockedCar.assign(id);
        _hasIdLockedCar = true;
    }));
    _subs.push_back(Hub::PlayerJumped.Subscribe([this](const PlayerControl::JumpOutData&) {
        _hasIdLockedCar = false;
        _stayOnCar = false;
    }));
    _subs.push_back(Hub::CurrencyIncrease.Subscribe([this](int reward) {
        if (!TasksActive()) return;
        StartCountUp(reward);
        view_.PlayAnimation(kDoneAfterGameAnimation);
    }));
    // A finished task, or one that has had its two runs, leaves the cycle and does not return
    // until the list is refilled. This must come before SelectTaskNumber, which clears the very
    // values tested here; CurrentTask has already checked the index used for erasing.
    _subs.push_back(Hub::ShowMainMenu.Subscribe([this] {
        if (Data::TasksData* task = CurrentTask();
            task && (_chalengeIsDone || PlayerProfile::ChallangeSessionCounter() > 1))
            _bufer.erase(_bufer.begin() + _challengeNumber);
        SelectTaskNumber();
    }));
    _subs.push_back(Hub::HideMainMenu.Subscribe([this] {
        _fallCounted = false;
        view_.SetLabelActive(true);
        if (TasksActive()) view_.PlayAnimation(kShowOnStartAnimation);
    }));
    // A fall can touch the ground several times (it bounces from piece to
    // piece); the run counts once towards its task's two runs.
    _subs.push_back(Hub::PlayerHitGround.Subscribe([this] {
        if (_fallCounted) return;
        _fallCounted = true;
        if (PlayerProfile::TutorCounter() == 3)
            PlayerProfile::SetChallangeSessionCounter(PlayerProfile::ChallangeSessionCounter() + 1);
        view_.SetLabelActive(false);
    }));
    _subs.push_back(Hub::HideResultRaceScreen.Subscribe([this] {
        if (Data::TasksData* task = CurrentTask()) task->AddCurrencyValue(*this);
        else Hub::ShowMainMenu.Fire();  // no task to settle
    }));
}

// Null stands for no task, either because the list is empty or because the number lies outside it.
Data::TasksData* TaskManager::CurrentTask() const {
    if (_challengeNumber < 0 || _challengeNumber >= static_cast<int>(_bufer.size())) return nullptr;
    return _bufer[static_cast<size_t>(_challengeNumber)];
}

bool TaskManager::Offerable(int index) const { return _bufer[static_cast<size_t>(index)]->CanBeOffered(); }

void TaskManager::SelectTaskNumber() {
    // Worked out before the session counter is reset below, which would change the answer. The
    // first set-up counts as a pick even when it resumes a saved task.
    const bool newPick = _chalengeIsDone || PlayerProfile::ChallangeSessionCounter() > 1 || _picks == 0;
    // After one unfinished run the counter is 1 and the task stays; after the second it is 2 and
    // another is drawn.
    if (_chalengeIsDone || PlayerProfile::ChallangeSessionCounter() > 1) {
        PlayerProfile::SetChallangeSessionCounter(0);
        _challengeNumber = engine::Random::Range(0, static_cast<int>(_bufer.size()));
    }
    if (_bufer.empty()) _bufer.assign(_tasksData.begin(), _tasksData.end());
    // A saved number from a longer list names no task: start over with the first.
    if (_challengeNumber < 0 || _challengeNumber >= static_cast<int>(_bufer.size())) {
        if (!_bufer.empty())
            engine::Log::Warningf("TaskManager:: task number {} is not in the task list; the first task is set up",
                                  _challengeNumber);
        _challengeNumber = 0;
    }
    // A task with nothing to ask (the unlock-car task once every car is
    // unlocked) is dropped from the cycle and another one picked.
    while (!_bufer.empty() && !Offerable(_challengeNumber)) {
        _bufer.erase(_bufer.begin() + _challengeNumber);
        // The refill takes only tasks that can be offered, so the loop ends: either task 0 is
        // acceptable or the list stays empty and there is no current task.
        if (_bufer.empty()) {
            for (Data::TasksData* t : _tasksData)
                if (t->CanBeOffered()) _bufer.push_back(t);
            _challengeNumber = 0;
        } else {
            _challengeNumber = engine::Random::Range(0, static_cast<int>(_bufer.size()));
        }
    }
    if (Data::TasksData* task = CurrentTask()) {
        task->SetInitialValue(*this);
        if (newPick) ++_picks;
    }
    // Progress already at its target would complete the task on its first step, so 10 of 10 starts
    // again from 0.
    if (PlayerProfile::ProgressTaskDestroyCar() >= PlayerProfile::TaskDestroyCar())
        PlayerProfile::SetProgressTaskDestroyCar(0);
    if (PlayerProfile::ProgressTaskDestroyObstacle() >= PlayerProfile::TaskDestroyObstacle())
        PlayerProfile::SetProgressTaskDestroyObstacle(0);
    // The run state is reset on each call, also when the same task goes into its second run. The
    // done flag is cleared after the choice above has used it.
    _hasIdLockedCar = false;
    _stayOnCar = false;
    _valueHop = -1;
    _chalengeIsDone = false;
}

void TaskManager::ShowMainMenu() { Hub::ShowMainMenu.Fire(); }

void TaskManager::FixedStep(float stepDuration) {
    // Stored before the early return and before the task runs, because tasks read the duration
    // back from the manager. Once a task is done it is not run again until the next selection.
    _stepDuration = stepDuration;
    if (!TasksActive() || _chalengeIsDone) return;
    if (Data::TasksData* task = CurrentTask()) task->RunChallenge(*this);
}

// ---- the counting-up balance -------------------------------------------------------------

void TaskManager::StartCountUp(int reward) {
    for (CountUp& c : _countUps) {
        if (c.running) continue;
        // A slot is reused, so its old lerping state has to be wiped or the new delay would be
        // skipped.
        c = CountUp{};
        c.running = true;
        c.delay = _delayBeforeLerping;
        c.target = reward;  // the balance to reach is fixed when the delay is over
        return;
    }
    // Every slot busy: pay at once rather than lose the reward.
    PlayerProfile::SetInGameCurrency(PlayerProfile::InGameCurrency() + reward);
    view_.WriteCurrency(PlayerProfile::InGameCurrency());
}

// Waits out the delay, then raises the balance towards the target over game time. The balance is
// read again each frame, so the count-up stops early if something else has already lifted it that
// far.
void TaskManager::StepCountUp(CountUp& c, float deltaTime, double gameTime) {
    if (!c.lerping) {
        c.delay -= deltaTime;
        if (c.delay > 0) return;
        c.lerping = true;
        c.start = gameTime;
        // Until now the target held just the reward. Adding the balance here takes in changes made
        // during the delay: a reward of 50 on a balance of 200 gives 250.
        c.target += PlayerProfile::InGameCurrency();
    }
    const int balance = PlayerProfile::InGameCurrency();
    if (balance >= c.target) {
        c.running = false;
        return;
    }
    const double t = std::clamp((gameTime - c.start) / static_cast<double>(_currencyLerpDuration), 0.0, 1.0);
    // The fraction applies to what is still missing, not to the whole reward. From 200 to 250, t =
    // 0.1 gives 205 and then t = 0.2 gives 214. Rounding up moves the balance by at least 1 once t
    // is above 0, and t = 1 lands on the target.
    const int next = static_cast<int>(std::ceil(balance + (c.target - balance) * t));
    PlayerProfile::SetInGameCurrency(next);
    view_.WriteCurrency(next);
    if (next >= c.target) c.running = false;
}

// Runs whether or not a task is active, so a reward that has begun to count up is still paid out
// in the menu.
void TaskManager::Frame(float deltaTime, double gameTime) {
    for (CountUp& c : _countUps)
        if (c.running) StepCountUp(c, deltaTime, gameTime);
}

int TaskManager::CountUpsRunning() const {
    return static_cast<int>(std::count_if(_countUps.begin(), _countUps.end(), [](const CountUp& c) { return c.running; }));
}

}  // namespace Profile
