#pragma once
#include <vector>

#include "core/pooling/GenericPoolElement.h"
#include "engine/scene/Object.h"

namespace engine {
class TextRenderer;
}
namespace Spawning {
class SpawnPoint;
}

namespace UI {

// A distance marker standing on the road: its texts show how far it is from
// the spawn point. The spawn point takes markers from their pool as a run
// passes each 1000; markers placed far down the road (beyond 600) go back to
// the pool when the labels are reset for a new level.
class LableDistance final : public Pooling::GenericPoolElement {
public:
    static constexpr float kKeptUpTo = 600;

    std::vector<engine::Ref<engine::TextRenderer>> _listTextsLable;
    engine::Ref<Spawning::SpawnPoint> _spawnPoint;

    float DistanceLable() const { return _distanceLable; }

    // Taken out of the pool where it is to stand: its texts are written anew.
    void Commission() override;

protected:
    void Awake() override;

private:
    void WriteDistance();

    float _distanceLable = 0;
};

}  // namespace UI
