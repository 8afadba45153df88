/*
 * Tallies tasks by listening to two signals: the menu hiding counts a run and, on a new pick,
 * opens an offer; a currency increase completes the newest offer. Totals and offers carry over
 * when the manager changes, so the report spans scenes.
 */
#include "app/TaskTally.h"

#include <nlohmann/json.hpp>

#include "engine/ui/Text.h"
#include "flow/Hub.h"
#include "progression/tasks/ITaskLabel.h"
#include "progression/tasks/TaskManager.h"
#include "progression/tasks/TasksData.h"

namespace App {

using GM::Hub;

TaskTally::TaskTally(const Profile::TaskManager* manager) : manager_(manager) {
    offers_.reserve(64);
    Subscribe();
}

void TaskTally::SetManager(const Profile::TaskManager* manager) {
    manager_ = manager;
    // Makes the new manager's first pick count as an offer even if its pick number equals the old
    // manager's last.
    lastPick_ = -1;
    Resubscribe();
}

void TaskTally::Resubscribe() {
    // Old handlers go first, or each signal would be counted twice.
    for (auto& s : subs_) s.Dispose();
    subs_.clear();
    Subscribe();
}

void TaskTally::Subscribe() {
    subs_.push_back(Hub::HideMainMenu.Subscribe([this] {
        if (!manager_ || !Profile::TaskManager::TasksActive() || !manager_->CurrentTask()) return;
        ++runs_;
        // A task kept over several runs stays one offer: picks 1, 1, 2 give two offers, with 2
        // runs and 1.
        if (manager_->Picks() != lastPick_) {
            lastPick_ = manager_->Picks();
            ++offered_;
            const Data::TasksData* task = manager_->CurrentTask();
            Offer o;
            o.number = task->_challengeNumber;
            o.reward = task->_taskReward;
            if (Data::ITaskLabel* label = manager_->TaskLabelObj()) {
                size_t n = 0;
                const size_t room = o.task.size() - 1;  // the last stays the terminating zero
                for (engine::Text* t : {label->TextTaskPartOne(), label->TextTaskPartTwo(), label->TextTaskPartThree()}) {
                    if (!t || t->text.empty()) continue;
                    // Parts are joined by single spaces, and text beyond 95 characters is cut.
                    if (n > 0 && n < room) o.task[n++] = ' ';
                    for (char c : t->text)
                        if (n < room) o.task[n++] = c;
                }
            }
            offers_.push_back(o);
        }
        // Comes after the push, so a new offer gets its own first run.
        if (!offers_.empty()) ++offers_.back().runs;
    }));
    // Fired when the results close on a completed task, with its reward.
    subs_.push_back(Hub::CurrencyIncrease.Subscribe([this](int reward) {
        if (!Profile::TaskManager::TasksActive()) return;
        ++completed_;
        rewardsPaid_ += reward;
        if (!offers_.empty()) offers_.back().completed = true;
    }));
}

TaskTally::~TaskTally() {
    // The handlers capture this, so they must not outlive the tally.
    for (auto& s : subs_) s.Dispose();
}

nlohmann::json TaskTally::ToJson() const {
    nlohmann::json offers = nlohmann::json::array();
    for (const Offer& o : offers_)
        offers.push_back({{"number", o.number}, {"task", std::string(o.task.data())}, {"runs", o.runs}, {"completed", o.completed},
                          {"reward", o.reward}});
    return {{"offered", offered_},   {"runs_with_task", runs_}, {"completed", completed_},
            {"rewards_paid", rewardsPaid_}, {"offers", offers}};
}

}  // namespace App
