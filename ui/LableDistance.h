#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class TextRenderer;
}
namespace Spawning {
class SpawnPoint;
}

namespace UI {

// A distance marker standing on the road: its texts show how far it is from
// the spawn point. Markers placed far down the road (beyond 600) go away for
// good when the labels are reset for a new level.
class LableDistance final : public engine::Component {
public:
    static constexpr float kKeptUpTo = 600;

    std::vector<engine::Ref<engine::TextRenderer>> _listTextsLable;
    engine::Ref<Spawning::SpawnPoint> _spawnPoint;

    float DistanceLable() const { return _distanceLable; }

protected:
    void Awake() override;
    void Start() override;

private:
    float _distanceLable = 0;
};

}  // namespace UI
