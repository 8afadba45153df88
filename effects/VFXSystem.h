#pragma once
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Template;
}

namespace FX {

class ParticleObject;
class VFXData;

// Spawns the one-shot effects the hub's signals ask for, from the auto
// pooler, and remembers them in spawn order. A finished effect is returned
// by the auto pooler's pass; this system only forgets it, at most one per
// frame and only from the front. At game over and at every new level all
// effects still in use are returned at once.
class VFXSystem final : public engine::Component, public UpdateSys::IUpdatable {
public:
    VFXData* _data = nullptr;  // required

    // Takes an effect of the template from the auto pooler at the world
    // position and queues it; nothing when the pooler hands out none.
    ParticleObject* PlayVFX(const glm::vec3& pos, const engine::Template* prefab);
    // Empties the queue front first, decommissioning every effect still in use.
    void OnLevelCleanUp();
    // Forgets the front effect once it is no longer in use.
    void OnSystemUpdate(float deltaTime) override;

    // The queue, front first (tests and reports).
    size_t ActiveCount() const { return m_Count; }
    ParticleObject* ActiveAt(size_t i) const;

protected:
    void Awake() override;

private:
    void Push(ParticleObject* effect);
    void PopFront();

    // m_ActiveVFX as a ring over a reused buffer: queueing never allocates
    // once the buffer has grown to the most effects alive at once.
    std::vector<engine::Ref<ParticleObject>> m_ActiveVFX;
    size_t m_Head = 0;
    size_t m_Count = 0;
};

}  // namespace FX
