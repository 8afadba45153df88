#include "player/Tutorial.h"

#include <cmath>

#include "core/tweening/ABCanvasFader.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "player/Player.h"
#include "player/SpawnPoint.h"
#include "progression/PlayerProfile.h"

namespace PlayerControl {

using GM::Hub;
using Profile::PlayerProfile;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<Tutorial>("Tutorial")
                     .Field("_stepList", &Tutorial::_stepList)
                     .Field("_spawnPoint", &Tutorial::_spawnPoint)
                     .Field("_gameObjectForTutorial", &Tutorial::_gameObjectForTutorial));

void Tutorial::Awake() {
    if (_stepList.empty()) {
        std::vector<Tweening::ABCanvasFader*> faders;
        GetSceneObject().GetComponentsInChildren(faders, true);
        for (Tweening::ABCanvasFader* f : faders) _stepList.emplace_back(f);
    }
    Hub::PlayerSpawned.Subscribe([this](Player* p) { _player = p; }).AddTo(*this);
    Hub::InputUnTap.Subscribe([this] {
        if (PlayerProfile::IsTutorialDone()) HideHint(4);
    }).AddTo(*this);
    // The step signals mean nothing once the tutorial is done (a trigger
    // passed after the steal has begun, say).
    Hub::LastStep.Subscribe([this] {
        if (!PlayerProfile::IsTutorialDone()) Step4();
    }).AddTo(*this);
    Hub::PrepareTutorial.Subscribe([this] { OnPrepareTutorial(); }).AddTo(*this);
    // The traffic of a level keeps clear of the spawn point as it stands
    // when the level is made: past the tutorial, the start is moved up the
    // road before that, so no car is placed where the run begins.
    Hub::GenerateLevel.Subscribe([this] {
        if (Skipped()) MoveSpawnUpTheRoad();
    }).AddTo(*this);
    Hub::ThirdStep.Subscribe([this] {
        if (!PlayerProfile::IsTutorialDone()) Step3();
    }).AddTo(*this);
    Hub::FiveStepOn.Subscribe([this] { ShowHint(4); }).AddTo(*this);
    Hub::FiveStepOff.Subscribe([this] { OnFiveStepOff(); }).AddTo(*this);
    Hub::InputTap.Subscribe([this] {
        if (PlayerProfile::IsTutorialDone()) HideHint(0);
    }).AddTo(*this);
}

int Tutorial::ShownHint() const {
    for (int i = kHints - 1; i >= 0; --i)
        if (m_Shown[static_cast<size_t>(i)]) return i;
    return -1;
}

void Tutorial::ShowHint(int i) {
    if (i < 0 || i >= static_cast<int>(_stepList.size()) || m_Shown[static_cast<size_t>(i)]) return;
    m_Shown[static_cast<size_t>(i)] = true;
    if (Tweening::ABCanvasFader* f = _stepList[static_cast<size_t>(i)].Get()) f->DoB();
}

void Tutorial::HideHint(int i) {
    if (i < 0 || i >= static_cast<int>(_stepList.size()) || !m_Shown[static_cast<size_t>(i)]) return;
    m_Shown[static_cast<size_t>(i)] = false;
    if (Tweening::ABCanvasFader* f = _stepList[static_cast<size_t>(i)].Get()) f->DoA();
}

bool Tutorial::TouchDown() const { return GetEngine().GetInput().PointerHeld(); }

bool Tutorial::OnACar() const {
    const Player* p = _player.Get();
    return p && p->AttachedToCar;
}

bool Tutorial::Skipped() { return PlayerProfile::IsTutorialDone() && PlayerProfile::TutorCounter() == kCompletionsToSkip; }

void Tutorial::MoveSpawnUpTheRoad() {
    if (Spawning::SpawnPoint* spawn = _spawnPoint.Get())
        (spawn->_transform ? *spawn->_transform : spawn->GetTransform()).SetPosition(kSkippedSpawn);
}

// Before each run.
void Tutorial::OnPrepareTutorial() {
    if (PlayerProfile::TutorCounter() < kCompletionsToSkip) PlayerProfile::SetIsTutorialDone(false);
    if (Skipped()) {
        MoveSpawnUpTheRoad();
        if (engine::SceneObject* o = _gameObjectForTutorial.Get()) o->SetActive(false);
        if (!_flag) {
            _flag = true;
            Hub::ResetLabelDistance.Fire();
        }
    }
    // After the tutorial the first hint still shows at the start of a run,
    // until the first touch or the first target.
    if (PlayerProfile::IsTutorialDone()) ShowHint(0);
    _stepCount = 1;
}

void Tutorial::OnFiveStepOff() {
    HideHint(3);
    HideHint(4);
    if (_stepCount != 4) return;
    PlayerProfile::SetIsTutorialDone(true);
    PlayerProfile::SetTutorCounter(PlayerProfile::TutorCounter() + 1);
    UpdateSystem::SetIsPaused(false);
    _stepCount = 0;
}

void Tutorial::FixedUpdate() {
    if (PlayerProfile::IsTutorialDone()) {
        if (PlayerProfile::Hold()) HideHint(0);
        return;
    }
    _time -= GetEngine().GetClock().FixedDeltaTime();
    // The steps belong to a run: a run that ended in the middle of one
    // leaves nothing waiting over the results or the menu.
    const Player* p = _player.Get();
    if (!p || !p->IsCommissioned() || p->HasDied()) return;
    switch (_stepCount) {
        case 1: Step1(); break;
        case 2: Step2(); break;
        case 3: Step3(); break;
        case 4: Step4(); break;
        default: break;
    }
}

// Hold to ride: the game waits for the first touch.
void Tutorial::Step1() {
    ShowHint(0);
    UpdateSystem::SetIsPaused(true);
    if (!TouchDown()) return;
    HideHint(0);
    _stepCount = 2;
    _time = kSteerHintDelay;
    UpdateSystem::SetIsPaused(false);
    _moveMousePosition = GetEngine().GetInput().PointerPosition();
}

// Swipe to steer, once the character has ridden a while holding the touch.
void Tutorial::Step2() {
    if (!(_time <= 0 && TouchDown() && OnACar())) {
        HideHint(1);
        return;
    }
    _time = 0;
    ShowHint(1);
    const float dx = GetEngine().GetInput().PointerPosition().x - _moveMousePosition.x;
    if (std::abs(dx) > kSwipePixels) {
        HideHint(1);
        _stepCount = 0;
    }
}

// Let go to jump: the game waits at the trigger until the touch is released.
void Tutorial::Step3() {
    if (_time > 0) return;
    _stepCount = 3;
    _time = 0;
    HideHint(1);
    ShowHint(2);
    UpdateSystem::SetIsPaused(true);
    if (TouchDown()) return;
    UpdateSystem::SetIsPaused(false);
    HideHint(2);
    _stepCount = 0;
}

// Hold to hook: the character hangs over its target until the touch is down.
void Tutorial::Step4() {
    // The jump may have come before the fixed step that sees the release (a
    // frame without one): the hook hint takes the jump hint's place.
    HideHint(2);
    ShowHint(3);
    UpdateSystem::SetIsPaused(true);
    _stepCount = 4;
    if (!TouchDown()) return;
    HideHint(3);
    UpdateSystem::SetIsPaused(false);
}

}  // namespace PlayerControl
