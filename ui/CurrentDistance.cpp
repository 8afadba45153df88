#include "ui/CurrentDistance.h"

#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "flow/Hub.h"
#include "player/CameraControl.h"
#include "player/SpawnPoint.h"
#include "progression/PlayerProfile.h"
#include "ui/DecimalText.h"

namespace UI {

using GM::Hub;
using Profile::PlayerProfile;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CurrentDistance>("CurrentDistance")
                     .Field("_textDistance", &CurrentDistance::_textDistance)
                     .Field("_text", &CurrentDistance::_text)
                     .Field("_camera", &CurrentDistance::_camera)
                     .Field("_spawnPoint", &CurrentDistance::_spawnPoint));

void CurrentDistance::Awake() {
    if (!_camera || !_spawnPoint) throw engine::ContentError(LogPrefix() + "needs _camera and _spawnPoint");
    // Room for any distance, so writing the number never allocates.
    for (engine::Text* t : {_textDistance.Get(), _text.Get()})
        if (t) t->text.reserve(16);
    Hub::PlayerHitGround.Subscribe([this] { TakeRunDistance(); }).AddTo(*this);
}

void CurrentDistance::Refresh() {
    const PlayerControl::CameraControl* camera = _camera.Get();
    const Spawning::SpawnPoint* spawn = _spawnPoint.Get();
    if (!camera || !spawn) return;
    _distance = camera->GetTransform().Position().z - camera->Offset().z - spawn->Position().z;
    _currDistance = static_cast<int>(_distance);
    for (engine::Text* t : {_textDistance.Get(), _text.Get()})
        if (t) SetDecimal(t->text, _currDistance);
}

// Measured again at the fall itself, so the run's distance is the camera's
// at that moment and not at the last physics step.
void CurrentDistance::TakeRunDistance() {
    Refresh();
    PlayerProfile::SetCurrentValue(_currDistance);
    if (PlayerProfile::CurrentRecordValue() < _currDistance) PlayerProfile::SetCurrentRecordValue(_currDistance);
}

}  // namespace UI
