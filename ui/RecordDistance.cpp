/*
 * Moves a marker to the record's distance down the road and writes the record on it, anew at every
 * player spawn, so a record raised in one run shows in the next.
 */
#include "ui/RecordDistance.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "player/SpawnPoint.h"
#include "progression/PlayerProfile.h"
#include "ui/DecimalText.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<RecordDistance>("RecordDistance")
                     .Field("_testRecord", &RecordDistance::_testRecord)
                     .Field("_spawnPoint", &RecordDistance::_spawnPoint));

void RecordDistance::Awake() {
    GM::Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player*) { Place(); }).AddTo(*this);
}

void RecordDistance::Place() {
    const int record = Profile::PlayerProfile::CurrentRecordValue();
    if (engine::TextRenderer* t = _testRecord.Get()) SetDecimal(t->text, record);
    const Spawning::SpawnPoint* spawn = _spawnPoint.Get();
    // The text is already written here; a record at or below the limit leaves the marker where it
    // stands.
    if (record <= kShownAbove || !spawn) return;
    engine::Transform& t = GetTransform();
    // Spawn z 10 and a qualifying record of 900 give z 910; x is kept.
    t.SetPosition({t.Position().x, kHeight, spawn->Position().z + static_cast<float>(record)});
}

}  // namespace UI
