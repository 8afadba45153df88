/*
 * Checks the six kinds of task step by step against targets in the player's profile and shows
 * their progress on the task label. The manager calls RunChallenge, which reads the run's state
 * from the manager or the profile, refreshes the figures and the ring, and calls Complete when the
 * goal is met. Five of the tasks then raise their own profile target by _stepUp, so the same task
 * asks for more next time; the unlock task moves through the car catalogue instead. What
 * AfterInitialCall hides or switches on, BeforeAddCurrencyValueCall puts back, so the label and
 * the manager's flags are ready for a different task.
 */
#include "progression/tasks/Challenges.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/ICarCatalogue.h"
#include "progression/PlayerProfile.h"
#include "progression/tasks/ITaskLabel.h"
#include "progression/tasks/TaskManager.h"

namespace Data {

using Profile::PlayerProfile;
using Profile::TaskManager;

// The step by which the target grows is registered as a named field, so it belongs to the task
// asset and not to the profile. The unlock task registers its car catalogue instead, as it has no
// numeric target.
LR_REGISTER_TYPE(engine::TypeRegistry::Asset<ChallengeAttachCar>("ChallengeAttachCar")
                     .Base<TasksData>()
                     .Field("_stepUp", &ChallengeAttachCar::_stepUp));
LR_REGISTER_TYPE(engine::TypeRegistry::Asset<ChallengeCrashCar>("ChallengeCrashCar")
                     .Base<TasksData>()
                     .Field("_stepUp", &ChallengeCrashCar::_stepUp));
LR_REGISTER_TYPE(engine::TypeRegistry::Asset<ChallengeDestroyObstacle>("ChallengeDestroyObstacle")
                     .Base<TasksData>()
                     .Field("_stepUp", &ChallengeDestroyObstacle::_stepUp));
LR_REGISTER_TYPE(engine::TypeRegistry::Asset<ChallengeDriveDistance>("ChallengeDriveDistance")
                     .Base<TasksData>()
                     .Field("_stepUp", &ChallengeDriveDistance::_stepUp));
LR_REGISTER_TYPE(engine::TypeRegistry::Asset<ChallengeStayOnCar>("ChallengeStayOnCar")
                     .Base<TasksData>()
                     .Field("_stepUp", &ChallengeStayOnCar::_stepUp));
LR_REGISTER_TYPE(engine::TypeRegistry::Asset<ChallengeUnlockCar>("ChallengeUnlockCar")
                     .Base<TasksData>()
                     .Field("_allCarsList", &ChallengeUnlockCar::_allCarsList));

namespace {

ITaskLabel* Label(TaskManager& tm) { return tm.TaskLabelObj(); }

// Accepts null so that callers can pass a label part straight in, since the label may lack it.
void SetEnabled(engine::Component* c, bool on) {
    if (c) c->SetEnabled(on);
}

}  // namespace

// ---- attach to cars ------------------------------------------------------------------

const std::string& ChallengeAttachCar::TextTaskPartTwo() {
    // Written afresh on each call because the target grows after a completion. The returned
    // reference is to a member, so its text changes with the next call.
    TaskManager::WriteDecimal(m_PartTwo, PlayerProfile::TaskHopOnCar());
    return m_PartTwo;
}

// The label is touched only when the hop count has changed. Both counters start at -1, so the
// first write comes at hop 0, when the character is on the car it starts on. With a target of 3,
// the third car after that gives 3/3 and a full ring.
void ChallengeAttachCar::RunChallenge(TaskManager& tm) {
    const int hops = tm.ValueHop();
    const int target = PlayerProfile::TaskHopOnCar();
    if (_attachCarCounter != hops) {
        _attachCarCounter = hops;
        SetCurrentValueText(tm, hops);
        SetFill(tm, static_cast<float>(hops) / static_cast<float>(target));
    }
    // Complete runs while the profile still holds the target that was met; the target is raised
    // afterwards, for example from 3 to 4 with a step of 1.
    if (_attachCarCounter == target) {
        Complete(tm);
        PlayerProfile::SetTaskHopOnCar(target + _stepUp);
    }
}

// ---- crashes and smashed obstacles, kept across runs -----------------------------------

namespace {

// The two kept-progress tasks differ only in their profile fields and flag.
struct KeptProgress {
    int (*progress)();
    void (*setProgress)(int);
    int (*target)();
    void (*setTarget)(int);
};

// The four accessors must belong to the same task, because RunKept compares the progress with the
// target, then clears the one and raises the other.
constexpr KeptProgress kCrashes{&PlayerProfile::ProgressTaskDestroyCar, &PlayerProfile::SetProgressTaskDestroyCar,
                                &PlayerProfile::TaskDestroyCar, &PlayerProfile::SetTaskDestroyCar};
constexpr KeptProgress kSmashes{&PlayerProfile::ProgressTaskDestroyObstacle,
                                &PlayerProfile::SetProgressTaskDestroyObstacle, &PlayerProfile::TaskDestroyObstacle,
                                &PlayerProfile::SetTaskDestroyObstacle};

// The counter holds the progress last shown. Set-up puts it at -1, so progress saved by an earlier
// run is drawn on the first step: 4 saved of 10 shows "4" and a ring at 0.4 without a new hit.
void RunKept(TaskManager& tm, const KeptProgress& k, int& counter, int stepUp, void (*complete)(TaskManager&)) {
    const int progress = k.progress();
    const int target = k.target();
    if (counter != progress) {
        // Updated before the label is looked at, so a missing label does not make the step repeat
        // its work.
        counter = progress;
        ITaskLabel* label = Label(tm);
        if (engine::Text* t = label ? label->TextCurrentValue() : nullptr) TaskManager::WriteDecimal(t->text, progress);
        if (engine::Image* fill = label ? label->FillCircleImage() : nullptr)
            fill->fillAmount = static_cast<float>(progress) / static_cast<float>(target);
    }
    if (counter == target) {
        complete(tm);
        // Uses the target read at the top, so a goal of 10 with a step of 1 becomes 11. Clearing
        // the progress makes the next round of this task start from nothing.
        k.setTarget(target + stepUp);
        k.setProgress(0);
    }
}

}  // namespace

const std::string& ChallengeCrashCar::TextTaskPartTwo() {
    TaskManager::WriteDecimal(m_PartTwo, PlayerProfile::TaskDestroyCar());
    return m_PartTwo;
}

// The manager's crash handler adds to the progress only while this flag is up, so crashes made
// during another task do not count towards this one.
void ChallengeCrashCar::AfterInitialCall(TaskManager& tm) {
    tm.SetFlagDestCarsChallenge(true);
    _crashCarCounter = -1;
}

void ChallengeCrashCar::BeforeAddCurrencyValueCall(TaskManager& tm) { tm.SetFlagDestCarsChallenge(false); }

void ChallengeCrashCar::RunChallenge(TaskManager& tm) { RunKept(tm, kCrashes, _crashCarCounter, _stepUp, &Complete); }

const std::string& ChallengeDestroyObstacle::TextTaskPartTwo() {
    TaskManager::WriteDecimal(m_PartTwo, PlayerProfile::TaskDestroyObstacle());
    return m_PartTwo;
}

// Raises the flag that lets smashed obstacles count, and sets the counter to -1 so that the first
// step redraws the saved progress.
void ChallengeDestroyObstacle::AfterInitialCall(TaskManager& tm) {
    tm.SetFlagDestObstChallenge(true);
    _destObstCounter = -1;
}

void ChallengeDestroyObstacle::BeforeAddCurrencyValueCall(TaskManager& tm) { tm.SetFlagDestObstChallenge(false); }

void ChallengeDestroyObstacle::RunChallenge(TaskManager& tm) {
    RunKept(tm, kSmashes, _destObstCounter, _stepUp, &Complete);
}

// ---- distance in one run -------------------------------------------------------------

const std::string& ChallengeDriveDistance::TextTaskPartTwo() {
    TaskManager::WriteDecimal(m_PartTwo, PlayerProfile::TaskDrivingDistance());
    return m_PartTwo;
}

// The running distance is written into the target text, so the current value and the separator are
// hidden and that text gets a wider box.
void ChallengeDriveDistance::AfterInitialCall(TaskManager& tm) {
    if (ITaskLabel* label = Label(tm)) {
        SetEnabled(label->TextCurrentValue(), false);
        SetEnabled(label->TextSpace(), false);
        label->SetDesiredValueWidth(kRunningWidth);
    }
}

void ChallengeDriveDistance::BeforeAddCurrencyValueCall(TaskManager& tm) {
    if (ITaskLabel* label = Label(tm)) {
        SetEnabled(label->TextCurrentValue(), true);
        SetEnabled(label->TextSpace(), true);
        if (engine::Text* t = label->TextDesiredValue()) t->text = "0";
        label->SetDesiredValueWidth(kRestingWidth);
    }
}

void ChallengeDriveDistance::RunChallenge(TaskManager& tm) {
    _distance = tm.DrivenDistance();
    // Whole units only: 199.9 is shown as 199 and does not yet meet a target of 200.
    _currDistance = static_cast<int>(std::trunc(_distance));
    const int target = PlayerProfile::TaskDrivingDistance();
    ITaskLabel* label = Label(tm);
    engine::Text* desired = label ? label->TextDesiredValue() : nullptr;
    if (desired) TaskManager::WriteDecimal(desired->text, _currDistance);
    SetFill(tm, static_cast<float>(_currDistance) / static_cast<float>(target));
    // The distance can pass the target between two steps, so the test is not for equality. At 203
    // of 200 the figure and the ring are then pulled back to 200 and 1.
    if (_currDistance >= target) {
        _currDistance = target;
        if (desired) TaskManager::WriteDecimal(desired->text, target);
        SetFill(tm, 1);
        Complete(tm);
        PlayerProfile::SetTaskDrivingDistance(target + _stepUp);
    }
}

// ---- seconds on one car --------------------------------------------------------------

const std::string& ChallengeStayOnCar::TextTaskPartTwo() {
    TaskManager::WriteDecimal(m_PartTwo, PlayerProfile::TaskStayOnCar());
    // The sentence shows the target with one decimal, like the running timer, while the counter's
    // target stays a whole number: "5.0" and "5".
    m_PartTwo += ".0";
    return m_PartTwo;
}

const std::string& ChallengeStayOnCar::TextDesiredValue() {
    TaskManager::WriteDecimal(m_Desired, PlayerProfile::TaskStayOnCar());
    return m_Desired;
}

void ChallengeStayOnCar::RunChallenge(TaskManager& tm) {
    // The label shows the timer as it stood before this step.
    if (ITaskLabel* label = Label(tm)) {
        if (engine::Text* t = label->TextCurrentValue()) {
            char buf[32];
            // snprintf returns a negative number on failure, which gives an empty text here.
            const int n = std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(_stayOnCarTimer));
            t->text.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
        }
    }
    const float target = static_cast<float>(PlayerProfile::TaskStayOnCar());
    // Time is added only while the character is on a car; one step off it empties both the timer
    // and the ring. With a target of 5, a timer at 2.5 fills half the ring, and a jump then means
    // starting again from 0.
    if (tm.StayOnCar()) {
        _stayOnCarTimer += tm.StepDuration();
        SetFill(tm, _stayOnCarTimer / target);
    } else {
        _stayOnCarTimer = 0;
        SetFill(tm, 0);
    }
    if (_stayOnCarTimer >= target) {
        _stayOnCarTimer = target;
        Complete(tm);
        PlayerProfile::SetTaskStayOnCar(PlayerProfile::TaskStayOnCar() + _stepUp);
    }
}

// ---- steal the next locked car -------------------------------------------------------

void ChallengeUnlockCar::RebuildBuffer() {
    // A null asset, or one that is not a catalogue, fails the cast and leaves the list empty, so
    // TaskCar returns none. The entries are borrowed pointers to the catalogue's cars.
    _buffer.clear();
    const auto* catalogue = dynamic_cast<const ICarCatalogue*>(_allCarsList);
    if (!catalogue) return;
    for (int i = 0, n = catalogue->CarCount(); i < n; ++i)
        if (const ITaskCar* car = catalogue->CarAt(i); car && !car->IsUnlocked()) _buffer.push_back(car);
}

// Asks the catalogue itself and not _buffer, because the manager calls this while choosing a task,
// when the buffer may still date from an earlier set-up.
bool ChallengeUnlockCar::CanBeOffered() const {
    const auto* catalogue = dynamic_cast<const ICarCatalogue*>(_allCarsList);
    if (!catalogue) return false;
    for (int i = 0, n = catalogue->CarCount(); i < n; ++i)
        if (const ITaskCar* car = catalogue->CarAt(i); car && !car->IsUnlocked()) return true;
    return false;
}

// The buffer is a snapshot. A car unlocked during the run stays at its front until the next
// rebuild, which is how RunChallenge can see the task's own car become unlocked.
void ChallengeUnlockCar::BeforeInitialCall(TaskManager&) { RebuildBuffer(); }

const std::string& ChallengeUnlockCar::TextTaskPartTwo() {
    m_PartTwo = TaskCar() ? TaskCar()->NameCar() : std::string();
    return m_PartTwo;
}

void ChallengeUnlockCar::ShowCounter(TaskManager& tm, bool on) {
    if (ITaskLabel* label = Label(tm)) {
        SetEnabled(label->TextCurrentValue(), on);
        SetEnabled(label->TextSpace(), on);
        SetEnabled(label->TextDesiredValue(), on);
    }
}

// Hides the label's car model; it stays under the anchor for the next set-up.
void ChallengeUnlockCar::DestroyModel() {
    if (engine::SceneObject* model = _carModelLabel.Get()) model->SetActive(false);
    _carModelLabel = nullptr;
}

// Returns a visible model, reusing one made from the same template under the same anchor. The
// parent is compared too, so a model under another label's anchor is not taken.
engine::SceneObject* ChallengeUnlockCar::ShowModel(const engine::Template& tpl, engine::Transform& anchor) {
    for (const LabelModel& m : _labelModels) {
        engine::SceneObject* model = m.model.Get();
        if (m.tpl == &tpl && model && model->GetTransform().Parent() == &anchor) {
            model->SetActive(true);
            return model;
        }
    }
    // A car Prepare did not see (unlocked then, locked again since): made now.
    engine::SceneObject& model = anchor.GetSceneObject().GetScene().Instantiate(tpl, &anchor);
    _labelModels.push_back({&tpl, &model});
    return &model;
}

void ChallengeUnlockCar::Prepare(TaskManager& tm) {
    // The models of a scene loaded before are gone with it.
    std::erase_if(_labelModels, [](const LabelModel& m) { return m.model.Get() == nullptr; });
    ITaskLabel* label = Label(tm);
    engine::Transform* anchor = label ? label->ImgCar() : nullptr;
    const auto* catalogue = dynamic_cast<const ICarCatalogue*>(_allCarsList);
    if (!anchor || !catalogue) return;
    // Room for the whole catalogue is taken here; clearing the vector keeps that room, so later
    // rebuilds need not allocate unless the catalogue grows.
    _buffer.reserve(static_cast<size_t>(catalogue->CarCount()));
    for (int i = 0, n = catalogue->CarCount(); i < n; ++i) {
        const ITaskCar* car = catalogue->CarAt(i);
        if (!car || car->IsUnlocked() || !car->ModelCarForTask()) continue;
        // ShowModel hands the model back active, so it is hidden at once. Locked cars that share a
        // template share one model.
        ShowModel(*car->ModelCarForTask(), *anchor)->SetActive(false);
    }
}

// The label shows the car itself instead of the default icon and counter.
// The label's models are flat pictures drawn by the UI toolkit, laid out by
// their own rectangles under the anchor, so they need no turn or scale.
void ChallengeUnlockCar::AfterInitialCall(TaskManager& tm) {
    _unlockCarTimer = 0;
    ITaskLabel* label = Label(tm);
    if (!label) return;
    SetEnabled(label->ImageDefault(), false);
    // The model shown before must be hidden first, or two cars would stand under the anchor when
    // the task's car has changed.
    DestroyModel();
    engine::Transform* anchor = label->ImgCar();
    const ITaskCar* car = TaskCar();
    if (anchor && car && car->ModelCarForTask()) _carModelLabel = ShowModel(*car->ModelCarForTask(), *anchor);
    ShowCounter(tm, false);
}

void ChallengeUnlockCar::BeforeAddCurrencyValueCall(TaskManager& tm) {
    DestroyModel();
    ShowCounter(tm, true);
    if (ITaskLabel* label = Label(tm)) SetEnabled(label->ImageDefault(), true);
}

void ChallengeUnlockCar::RunChallenge(TaskManager& tm) {
    const ITaskCar* car = TaskCar();
    if (!car) return;
    // The manager gives null when no locked car is being ridden, which includes the time after a
    // jump. Riding a different locked car resets the timer as well.
    if (tm.IdLockedCar() && *tm.IdLockedCar() == car->Id()) {
        _unlockCarTimer += tm.StepDuration();
        SetFill(tm, _unlockCarTimer / kFillSeconds);
    } else {
        _unlockCarTimer = 0;
        SetFill(tm, 0);
    }
    // Completion rests on the car's own state, not on the ring: 3 s of riding shows 0.5, yet a car
    // unlocked at that moment completes the task.
    if (car->IsUnlocked()) {
        Complete(tm);
        DestroyModel();
    }
}

}  // namespace Data
