/*
 * Writes a task onto the label, latches its completion and turns its outcome into a hub signal.
 * Set-up runs between two hooks that the challenge classes can override, and settling has a hook
 * of its own. The done state itself lives in the task manager, which is passed into each call.
 */
#include "progression/tasks/TasksData.h"

#include <charconv>

#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/Hub.h"
#include "progression/PlayerProfile.h"
#include "progression/tasks/ITaskLabel.h"
#include "progression/tasks/TaskManager.h"

namespace Data {

using Profile::PlayerProfile;
using Profile::TaskManager;

LR_REGISTER_TYPE(engine::TypeRegistry::Asset<TasksData>("TasksData")
                     .Field("_challengeNumber", &TasksData::_challengeNumber)
                     .Field("_taskReward", &TasksData::_taskReward)
                     .Field("_fontSize", &TasksData::_fontSize)
                     .Field("_textTaskPartOne", &TasksData::_textTaskPartOne)
                     .Field("_textTaskPartThree", &TasksData::_textTaskPartThree));

namespace {

void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

void SetSize(engine::Text* t, int size) {
    if (t) t->fontSize = static_cast<float>(size);
}

}  // namespace

// BeforeInitialCall runs before the virtual texts are read, so an override can prepare them.
// AfterInitialCall runs last, so what it writes, such as a ring for kept progress, is not
// overwritten by the empty ring set here.
void TasksData::SetInitialValue(TaskManager& tm) {
    engine::Log::Info("Set Init Data For Challenge");
    BeforeInitialCall(tm);
    if (ITaskLabel* label = tm.TaskLabelObj()) {
        SetText(label->TextDesiredValue(), TextDesiredValue());
        if (engine::Text* t = label->TaskCurrencyValue()) TaskManager::WriteDecimal(t->text, _taskReward);
        SetText(label->TextTaskPartOne(), _textTaskPartOne);
        SetText(label->TextTaskPartTwo(), TextTaskPartTwo());
        SetText(label->TextTaskPartThree(), _textTaskPartThree);
        SetSize(label->TextTaskPartOne(), _fontSize);
        SetSize(label->TextTaskPartTwo(), _fontSize);
        SetSize(label->TextTaskPartThree(), _fontSize);
    }
    SetFill(tm, 0);
    PlayerProfile::SetChallengeNumber(_challengeNumber);
    AfterInitialCall(tm);
}

// The hook runs before the done check, so an override can still affect the outcome. One signal
// fires either way; without it the flow would not go on from the closed results.
void TasksData::AddCurrencyValue(TaskManager& tm) {
    BeforeAddCurrencyValueCall(tm);
    if (tm.ChallengeIsDone()) GM::Hub::CurrencyIncrease.Fire(_taskReward);
    else GM::Hub::ShowMainMenu.Fire();
}

void TasksData::Complete(TaskManager& tm) {
    // The latch stops FixedStep from calling RunChallenge again, so the animation is not restarted
    // on the next step; SelectTaskNumber clears it.
    tm.SetChallengeIsDone(true);
    tm.PlayAnimation(TaskManager::kDoneInGameAnimation);
}

void TasksData::SetFill(TaskManager& tm, float amount) {
    ITaskLabel* label = tm.TaskLabelObj();
    // A missing label and a missing ring both end up as null here, and the call then does nothing.
    if (engine::Image* fill = label ? label->FillCircleImage() : nullptr) fill->fillAmount = amount;
}

void TasksData::SetCurrentValueText(TaskManager& tm, int value) {
    ITaskLabel* label = tm.TaskLabelObj();
    if (engine::Text* t = label ? label->TextCurrentValue() : nullptr) TaskManager::WriteDecimal(t->text, value);
}

}  // namespace Data
