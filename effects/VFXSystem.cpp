/*
 * Turns hub signals into pooled particle effects and keeps a ring queue of those it has spawned. A
 * signal reaches PlayVFX, which takes an effect from the auto pooler and pushes it at the back;
 * the per-frame update drops finished entries from the front. Game over and level generation empty
 * the whole queue, decommissioning what is still in use.
 */
#include "effects/VFXSystem.h"

#include "effects/ParticleObject.h"
#include "effects/VFXData.h"
#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "flow/Hub.h"

namespace FX {

using GM::Hub;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<VFXSystem>("VFXSystem").Field("_data", &VFXSystem::_data));

namespace {
// Room for the effects of a busy run (a fall raises a few dozen clouds at
// once), so the queue never grows during play.
constexpr size_t kInitialQueueRoom = 128;
}

void VFXSystem::Awake() {
    if (!_data) throw engine::ContentError(LogPrefix() + "needs _data");
    // Sized before the first subscription, because queue slots are computed modulo this length.
    m_ActiveVFX.resize(kInitialQueueRoom);
    Hub::SpawnExplosion.Subscribe([this](glm::vec3 p) { PlayVFX(p, _data->ExplosionVFX()); }).AddTo(*this);
    Hub::SpawnFlyingAwayCube.Subscribe([this](glm::vec3 p) { PlayVFX(p, _data->FlyingCubeVFX()); }).AddTo(*this);
    Hub::SpawnCloudParticle.Subscribe([this](glm::vec3 p) { PlayVFX(p, _data->PlayerLoseVFX()); }).AddTo(*this);
    Hub::SpawnHitACarParticle.Subscribe([this](glm::vec3 p) { PlayVFX(p, _data->HitACarVFX()); }).AddTo(*this);
    Hub::GenerateLevel.Subscribe([this] { OnLevelCleanUp(); }).AddTo(*this);
    // Per-frame trimming runs from a player's spawn until game over. Effects played outside that
    // span stay queued until the next clean-up or until updates start again.
    Hub::PlayerSpawned.Subscribe([this](PlayerControl::Player*) { UpdateSystem::StartUpdate(this); }).AddTo(*this);
    Hub::GameOver.Subscribe([this] {
        UpdateSystem::StopUpdate(this);
        OnLevelCleanUp();
    }).AddTo(*this);
}

ParticleObject* VFXSystem::PlayVFX(const glm::vec3& pos, const engine::Template* prefab) {
    ParticleObject* effect = Pooling::PoolingExt::AutoPool<ParticleObject>(prefab, pos);
    if (effect) Push(effect);
    return effect;
}

void VFXSystem::OnLevelCleanUp() {
    while (m_Count > 0) {
        ParticleObject* effect = m_ActiveVFX[m_Head].Get();
        // Popped before Decommission, so the entry is already gone from the queue while the effect
        // shuts down.
        PopFront();
        if (effect && effect->IsCommissioned()) effect->Decommission(false);
    }
}

void VFXSystem::OnSystemUpdate(float) {
    if (m_Count == 0) return;
    const ParticleObject* front = m_ActiveVFX[m_Head].Get();
    // An effect that finishes behind a longer-running front waits its turn, so ActiveCount can
    // include finished ones.
    if (!front || !front->IsCommissioned()) PopFront();
}

ParticleObject* VFXSystem::ActiveAt(size_t i) const {
    return i < m_Count ? m_ActiveVFX[(m_Head + i) % m_ActiveVFX.size()].Get() : nullptr;
}

void VFXSystem::Push(ParticleObject* effect) {
    if (m_Count == m_ActiveVFX.size()) {
        // Full: unroll the ring into a buffer twice the size.
        std::vector<engine::Ref<ParticleObject>> grown(m_ActiveVFX.size() * 2);
        // Copies in queue order: with 128 slots and the head at 5, slot 5 becomes entry 0 and slot
        // 0 becomes entry 123.
        for (size_t i = 0; i < m_Count; ++i) grown[i] = m_ActiveVFX[(m_Head + i) % m_ActiveVFX.size()];
        m_ActiveVFX.swap(grown);
        m_Head = 0;
    }
    // The back wraps round: with 128 slots, head 126 and 3 entries, the new effect goes into slot
    // 1.
    m_ActiveVFX[(m_Head + m_Count) % m_ActiveVFX.size()] = effect;
    ++m_Count;
}

void VFXSystem::PopFront() {
    // Clears the reference so that the unused slot doesn't go on pointing at an effect. Needs a
    // non-empty queue; both callers check m_Count first.
    m_ActiveVFX[m_Head] = nullptr;
    m_Head = (m_Head + 1) % m_ActiveVFX.size();
    --m_Count;
}

}  // namespace FX
