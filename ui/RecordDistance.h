#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class TextRenderer;
}
namespace Spawning {
class SpawnPoint;
}

namespace UI {

// The record marker on the road: at every spawn it shows the record and, when
// the record is over 130, stands across the road at that distance from the
// spawn point. A shorter record is never laid on the road (it would sit under
// the start), so the marker stays where it stood.
class RecordDistance final : public engine::Component {
public:
    static constexpr int kShownAbove = 130;
    static constexpr float kHeight = 0.2f;

    engine::Ref<engine::TextRenderer> _testRecord;
    engine::Ref<Spawning::SpawnPoint> _spawnPoint;

    void Place();

protected:
    void Awake() override;
};

}  // namespace UI
