/*
 * Writes a pooled marker's distance from the spawn point into its texts each time it is
 * commissioned, and returns the marker to its pool on a label reset if it stands far enough along
 * z.
 */
#include "ui/LableDistance.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "player/SpawnPoint.h"
#include "ui/DecimalText.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<LableDistance>("LableDistance")
                     .Field("_listTextsLable", &LableDistance::_listTextsLable)
                     .Field("_spawnPoint", &LableDistance::_spawnPoint));

void LableDistance::Awake() {
    GM::Hub::ResetLabelDistance.Subscribe([this] {
        // Pooled markers hear this event too, hence the IsCommissioned check. The limit is
        // compared with world z: 600 stays, 601 goes.
        if (IsCommissioned() && GetTransform().Position().z > kKeptUpTo) Decommission(false);
    }).AddTo(*this);
}

void LableDistance::Commission() {
    GenericPoolElement::Commission();
    WriteDistance();
}

void LableDistance::WriteDistance() {
    // A marker the spawn point lays down from its template has no reference
    // to it; it measures from the scene's spawn point.
    if (!_spawnPoint) _spawnPoint = GetSceneObject().GetScene().FindObjectOfType<Spawning::SpawnPoint>();
    const float spawnZ = _spawnPoint ? _spawnPoint->Position().z : 0.0f;
    // Marker z 1010 and spawn z 10 give 1000. The texts drop any fraction.
    _distanceLable = GetTransform().Position().z - spawnZ;
    for (auto& text : _listTextsLable)
        if (engine::TextRenderer* t = text.Get()) SetDecimal(t->text, static_cast<int>(_distanceLable));
}

}  // namespace UI
