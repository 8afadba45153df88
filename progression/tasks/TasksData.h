#pragma once
#include <string>

#include "engine/content/Asset.h"

namespace Profile {
class TaskManager;
}

namespace Data {

// One task (a challenge) the player is offered between runs: a data asset of
// one of the six challenge classes. The task manager sets it up on the task
// label before a run (SetInitialValue), runs it every physics step of the run
// (RunChallenge) and settles it when the results are closed
// (AddCurrencyValue). Its working fields are reset by each set-up; targets and
// kept progress live in the profile.
class TasksData : public engine::Asset {
public:
    // ---- "Initial Parameters" ----
    // Must equal the asset's position in the task manager's list: the number
    // is saved and used as an index into that list at the next start.
    int _challengeNumber = 0;
    int _taskReward = 0;
    int _fontSize = 60;
    std::string _textTaskPartOne;
    std::string _textTaskPartThree;

    // The variable middle of the task sentence and the target's text.
    virtual const std::string& TextTaskPartTwo() = 0;
    virtual const std::string& TextDesiredValue() = 0;
    // Every physics step while the task is active and not done.
    virtual void RunChallenge(Profile::TaskManager& taskManager) = 0;
    virtual void BeforeAddCurrencyValueCall(Profile::TaskManager&) {}
    virtual void BeforeInitialCall(Profile::TaskManager&) {}
    virtual void AfterInitialCall(Profile::TaskManager&) {}
    // When the task screen wakes: makes ahead what later set-ups show, so
    // that setting a task up between runs creates no objects.
    virtual void Prepare(Profile::TaskManager&) {}
    // Whether the task has anything to ask of the player now: the unlock-car
    // task has nothing while every car is unlocked.
    virtual bool CanBeOffered() const { return true; }

    // Writes the task onto the label and stores its number in the profile.
    void SetInitialValue(Profile::TaskManager& taskManager);
    // After the run: pays the reward (CurrencyIncrease) when done, else goes
    // straight back to the menu (ShowMainMenu).
    void AddCurrencyValue(Profile::TaskManager& taskManager);

protected:
    // What every completion does: latches the task as done and plays the
    // label's in-game done animation.
    static void Complete(Profile::TaskManager& taskManager);
    // The label's fill ring, 0..1 (a target of 0 gives what the division gives).
    static void SetFill(Profile::TaskManager& taskManager, float amount);
    static void SetCurrentValueText(Profile::TaskManager& taskManager, int value);
    // Room for the texts the tasks write, so a run's writes do not allocate.
    std::string m_PartTwo, m_Desired;
};

}  // namespace Data
