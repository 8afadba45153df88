#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/signals/Signal.h"

namespace Profile {
class TaskManager;
}

namespace App {

// What the tasks did over the program's runs, for the report: the tasks
// offered (each pick that reached a run), the runs played with a task, the
// tasks completed (settled as done when the results closed) and the
// currency they paid.
class TaskTally {
public:
    explicit TaskTally(const Profile::TaskManager* manager);
    ~TaskTally();
    TaskTally(const TaskTally&) = delete;
    TaskTally& operator=(const TaskTally&) = delete;

    // The manager of the scene now loaded: a scene loaded anew brings a new
    // one, whose picks are counted from there on. The tally subscribes
    // again, so it hears each signal after that scene's handlers.
    void SetManager(const Profile::TaskManager* manager);

    int Offered() const { return offered_; }
    int Completed() const { return completed_; }
    int RewardsPaid() const { return rewardsPaid_; }
    nlohmann::json ToJson() const;

private:
    void Subscribe();
    void Resubscribe();
    struct Offer {
        int number = 0;
        // The sentence as the label shows it, kept in place: a pick made as
        // a run starts allocates nothing.
        std::array<char, 96> task{};
        int runs = 0;
        bool completed = false;
        int reward = 0;
    };
    const Profile::TaskManager* manager_;
    int lastPick_ = -1;
    int offered_ = 0, runs_ = 0, completed_ = 0, rewardsPaid_ = 0;
    std::vector<Offer> offers_;
    std::vector<SignalsFramework::Subscription> subs_;
};

}  // namespace App
