// One whole cycle of the character, played with a timed input script through
// the input system: ride the spawn car, let go, fly while a far locked car is
// highlighted (slow motion), touch, hook, land and steal it, or let go two
// seconds into the steal and leave it locked. Every signal of the cycle is
// logged with the frame it fired in, so the order within a frame and the
// frames between the steps are both checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "support/PlayerTestWorld.h"
#include "cars/CarLook.h"
#include "cars/CarMotion.h"
#include "cars/CarSteal.h"

namespace {

using Cars::CarController;
using GM::Hub;
using PlayerControl::Player;

constexpr const char* kTaxi = "cars/templates/Taxi";

struct CycleLog {
    struct Entry {
        uint64_t frame;
        double time;
        std::string name;
    };
    std::vector<Entry> entries;
    engine::Engine* engine = nullptr;

    void Add(const std::string& name) {
        entries.push_back({engine->GetClock().FrameCount(), engine->GetClock().Time(), name});
    }
    // The names fired in one frame, in firing order; consecutive repeats of
    // the position signal count once. The slow-motion pair fires on every
    // frame of flight and is left out unless asked for.
    std::vector<std::string> In(uint64_t frame, bool slowMotion = false) const {
        std::vector<std::string> names;
        for (const Entry& e : entries) {
            if (e.frame != frame) continue;
            if (!slowMotion && (e.name == "SetSlowMotion" || e.name == "SlowMotionReset")) continue;
            if (e.name == "PlayerPositionChanged" && !names.empty() && names.back() == e.name) continue;
            names.push_back(e.name);
        }
        return names;
    }
    const Entry* First(const std::string& name) const {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
        return it == entries.end() ? nullptr : &*it;
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; }));
    }
};

class PlayerCycleScenarioTest : public ::testing::Test {
protected:
    Tests::PlayerTestWorld w;
    engine::SceneObject& listener = w.Scene().CreateObject("Listener");
    engine::ScriptedInput script;
    CycleLog log;
    CarController* spawnCar = nullptr;
    CarController* taxi = nullptr;
    Player* p = nullptr;

    void SetUp() override {
        // The car selection unlocks the initial sedan and every model named by CarUnlocked.
        w.AddCarSelection();
        ASSERT_TRUE(Profile::PlayerProfile::IsCarUnlocked("sedan"));
        ASSERT_FALSE(Profile::PlayerProfile::IsCarUnlocked("taxi"));

        log.engine = &w.engine();
        auto mark = [this](const char* name) { return [this, name] { log.Add(name); }; };
        Hub::InputTap.Subscribe(mark("InputTap")).AddTo(listener);
        Hub::InputUnTap.Subscribe(mark("InputUnTap")).AddTo(listener);
        Hub::PlayerJumped.Subscribe([this](PlayerControl::JumpOutData) { log.Add("PlayerJumped"); }).AddTo(listener);
        Hub::PlayerPositionChanged.Subscribe([this](glm::vec3) { log.Add("PlayerPositionChanged"); }).AddTo(listener);
        Hub::HideHighlight.Subscribe(mark("HideHighlight")).AddTo(listener);
        Hub::SetSlowMotion.Subscribe(mark("SetSlowMotion")).AddTo(listener);
        Hub::SlowMotionReset.Subscribe(mark("SlowMotionReset")).AddTo(listener);
        Hub::HookShot.Subscribe(mark("HookShot")).AddTo(listener);
        Hub::AttachmentStarted.Subscribe(mark("AttachmentStarted")).AddTo(listener);
        Hub::AddAttachValueCount.Subscribe(mark("AddAttachValueCount")).AddTo(listener);
        Hub::FiveStepOn.Subscribe(mark("FiveStepOn")).AddTo(listener);
        Hub::CarID.Subscribe([this](const std::string& id) { log.Add("CarID " + id); }).AddTo(listener);
        Hub::AttachmentComplete.Subscribe([this](const Data::CarData* d) {
            log.Add(std::string("AttachmentComplete ") + (d ? d->Id() : "none"));
        }).AddTo(listener);
        Hub::SpawnHitACarParticle.Subscribe([this](glm::vec3) { log.Add("SpawnHitACarParticle"); }).AddTo(listener);
        Hub::CarUnlocked.Subscribe([this](const std::string& id) { log.Add("CarUnlocked " + id); }).AddTo(listener);

        // The spawn car in the middle lane; a locked taxi far ahead one lane
        // over, slower, so the character comes within reach of it in flight.
        spawnCar = w.Car(1, 0, 15);
        taxi = w.Car(2, 30, 12, kTaxi);
        taxi->PlayerAttached.Subscribe([this] { log.Add("PlayerAttached"); }).AddTo(listener);
        p = w.Spawn(spawnCar);
    }

    uint64_t Frame() { return w.engine().GetClock().FrameCount(); }
    // One frame of 1/60 s with the script's due events queued before it.
    void Step() {
        script.Deliver(Frame() + 1, w.engine().GetInput());
        w.Frames(1);
    }
    template <class Pred>
    bool StepUntil(Pred done, int limit) {
        for (int i = 0; i < limit; ++i) {
            Step();
            if (done()) return true;
        }
        return false;
    }

    // Plays the cycle up to the landing on the taxi and checks its order;
    // returns the frame of the landing.
    uint64_t PlayToTheLanding() {
        const uint64_t start = Frame();
        script.Press(start + 1);     // the finger goes down on the spawn car
        script.Release(start + 31);  // and lets go half a second later: the jump
        while (Frame() < start + 31) Step();
        const uint64_t jumpFrame = Frame();
        EXPECT_FALSE(p->AttachedToCar);
        // The release jumps at once, through the release handler.
        const std::vector<std::string> jump = log.In(jumpFrame);
        const auto untap = std::find(jump.begin(), jump.end(), "InputUnTap");
        EXPECT_TRUE(untap != jump.end() && untap + 1 != jump.end() && *(untap + 1) == "PlayerJumped")
            << testing::PrintToString(jump);

        // In flight the taxi comes within reach; far ahead of the jump point, it slows time down.
        EXPECT_TRUE(StepUntil([&] { return p->JumpTarget() == taxi; }, 120)) << "the taxi was offered";
        const uint64_t highlighted = Frame();
        EXPECT_TRUE(taxi->Look().IsHighlighted());
        EXPECT_GT(taxi->Position().z, p->SlowMotion().JumpPoint().z + 15);
        for (uint64_t f = jumpFrame + 1; f <= highlighted; ++f) {
            const std::vector<std::string> names = log.In(f);
            EXPECT_EQ(names.back(), "PlayerPositionChanged") << "frame " << f << ": the position comes last";
            EXPECT_EQ(std::count(names.begin(), names.end(), "HookShot"), 0);
        }
        EXPECT_EQ(log.In(highlighted, true), (std::vector<std::string>{"SetSlowMotion", "PlayerPositionChanged"}));
        EXPECT_LT(w.engine().GetClock().TimeScale(), 1.0f);

        // The player touches a dozen frames later, in slow motion: the hook starts
        // in the same frame and ends slow motion by the next one.
        script.Press(highlighted + 12);
        while (Frame() < highlighted + 12) Step();
        const uint64_t touch = Frame();
        EXPECT_EQ(p->JumpTarget(), taxi);
        EXPECT_EQ(log.In(touch, true),
                  (std::vector<std::string>{"InputTap", "HookShot", "AttachmentStarted", "SlowMotionReset",
                                            "PlayerPositionChanged"}));
        EXPECT_TRUE(p->Hook().IsAttaching());
        EXPECT_FLOAT_EQ(w.engine().GetClock().TimeScale(), 1.0f);
        for (uint64_t f = highlighted + 1; f < touch; ++f)
            EXPECT_EQ(log.In(f, true), (std::vector<std::string>{"SetSlowMotion", "PlayerPositionChanged"})) << "frame " << f;

        // Hook flight and pull, then the landing: the per-frame driver has
        // published the position before the routine resumes and lands; the
        // car's signals and the start of its steal come before the
        // character's completion.
        EXPECT_TRUE(StepUntil([&] { return p->AttachedToCar; }, 60)) << "landed";
        const uint64_t landed = Frame();
        EXPECT_EQ(p->CarController(), taxi);
        for (uint64_t f = touch + 1; f < landed; ++f)
            EXPECT_EQ(log.In(f), std::vector<std::string>{"PlayerPositionChanged"}) << "frame " << f << ": pulling";
        EXPECT_EQ(log.In(landed),
                  (std::vector<std::string>{"PlayerPositionChanged", "PlayerAttached", "AddAttachValueCount", "CarID taxi",
                                            "AttachmentComplete taxi", "SpawnHitACarParticle",
                                            "PlayerPositionChanged"}));
        EXPECT_EQ(log.Count("FiveStepOn"), 0) << "the tutorial is done";
        EXPECT_TRUE(taxi->Steal().IsStealing());

        // Still holding on the next frame: an empty hook cycle, the ridden car no target.
        Step();
        EXPECT_EQ(log.In(landed + 1), (std::vector<std::string>{"HookShot", "AttachmentStarted", "PlayerPositionChanged"}));
        EXPECT_EQ(p->JumpTarget(), nullptr);
        EXPECT_TRUE(p->AttachedToCar);
        return landed;
    }
};

TEST_F(PlayerCycleScenarioTest, HeldOnTheLockedCarItIsUnlockedTheStealTimeAndAFifthOfASecondAfterTheLanding) {
    const uint64_t landed = PlayToTheLanding();
    ASSERT_FALSE(HasFailure());
    const double landingTime = log.First("AttachmentComplete taxi")->time;
    const double stealTime = taxi->CarData()->StealTime();
    ASSERT_GT(stealTime, 2.0) << "the content's steal time leaves room for a release at 2 s";

    ASSERT_TRUE(StepUntil([&] { return log.Count("CarUnlocked taxi") > 0; }, static_cast<int>((stealTime + 1) * 60)));
    const CycleLog::Entry* unlocked = log.First("CarUnlocked taxi");
    EXPECT_NEAR(unlocked->time - landingTime, stealTime + 0.2, 1.5 / 60.0);
    EXPECT_GT(unlocked->frame, landed);
    EXPECT_TRUE(Profile::PlayerProfile::IsCarUnlocked("taxi"));
    EXPECT_TRUE(p->AttachedToCar) << "the ride goes on";
    EXPECT_EQ(log.Count("PlayerJumped"), 1);
    EXPECT_EQ(log.Count("CarUnlocked taxi"), 1);
}

TEST_F(PlayerCycleScenarioTest, LettingGoTwoSecondsIntoTheStealJumpsOffAndLeavesTheCarLocked) {
    const uint64_t landed = PlayToTheLanding();
    ASSERT_FALSE(HasFailure());
    script.Release(landed + 120);  // 2 s of game time after the landing
    while (Frame() < landed + 120) Step();
    EXPECT_FALSE(p->AttachedToCar) << "jumped off on the release";
    EXPECT_FALSE(taxi->HasPlayer());
    const std::vector<std::string> release = log.In(landed + 120);
    ASSERT_GE(release.size(), 2u);
    EXPECT_EQ(release[0], "InputUnTap");
    EXPECT_EQ(release[1], "PlayerJumped");
    EXPECT_FALSE(taxi->Steal().IsStealing());
    EXPECT_FALSE(taxi->IsSkidding());

    const double stealTime = taxi->CarData()->StealTime();
    // Past the end the steal would have had, fall and game over included.
    while (Frame() < landed + static_cast<uint64_t>((stealTime + 1) * 60)) Step();
    EXPECT_EQ(log.Count("CarUnlocked taxi"), 0);
    EXPECT_FALSE(Profile::PlayerProfile::IsCarUnlocked("taxi"));
    EXPECT_FALSE(taxi->CarData()->FlagNewCarInPreview());
}

}  // namespace
