/*
 * Tracks cars as they enter the trigger and returns those that have dropped behind. OnTriggerEnter
 * fills _insideCars, and the update timer calls DoCleanup, which prunes that list and
 * decommissions a limited number of cars. Leaving the trigger does not end tracking: a car stays
 * listed until a clean-up removes it.
 */
#include "road/CarCleanupTrigger.h"

#include <algorithm>

#include "core/update/UpdateSystem.h"
#include "core/util/ComponentLookup.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"
#include "cars/CarController.h"

namespace Spawning {

using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarCleanupTrigger>("CarCleanupTrigger")
                     .Field("_checkDistance", &CarCleanupTrigger::_checkDistance)
                     .Field("_sqrCheckDistance", &CarCleanupTrigger::_sqrCheckDistance)
                     .Field("_transform", &CarCleanupTrigger::_transform)
                     .Field("m_MaxDespawnPerFrame", &CarCleanupTrigger::m_MaxDespawnPerFrame));

namespace {
constexpr size_t kExpectedCars = 128;
}

void CarCleanupTrigger::Awake() {
    if (!_transform) _transform = &GetTransform();
    _insideCars.reserve(kExpectedCars);
    // The floor of 1 also keeps a negative setting from turning into a huge unsigned size.
    _buffer.reserve(static_cast<size_t>(std::max(1, m_MaxDespawnPerFrame)));
}

void CarCleanupTrigger::OnEnable() { UpdateSystem::StartUpdate(this); }

void CarCleanupTrigger::OnDisable() { UpdateSystem::StopUpdate(this); }

bool CarCleanupTrigger::IsInside(const Cars::CarController* cc) const {
    return std::any_of(_insideCars.begin(), _insideCars.end(), [cc](const auto& r) { return r.Get() == cc; });
}

void CarCleanupTrigger::OnTriggerEnter(engine::Collider& other) {
    Cars::CarController* car = Utility::ComponentLookup::GetPhysRef<Cars::CarController>(other);
    // A car with several colliders, or one that enters again, must not be listed twice, or it
    // could take up the budget twice.
    if (car && !IsInside(car)) _insideCars.emplace_back(car);
}

void CarCleanupTrigger::OnSystemUpdate(float deltaTime) {
    // The timer starts at 0, so the first update with a positive deltaTime already cleans up.
    _recheckTimer -= deltaTime;
    if (_recheckTimer >= 0) return;
    DoCleanup();
    _recheckTimer = engine::Random::Range(0.0f, 1.0f);
}

bool CarCleanupTrigger::ShouldDespawn(const Cars::CarController& cc) const {
    glm::vec3 d = cc.Position() - _transform->Position();
    d.y = 0;
    // Compares squares to avoid a root and reads _sqrCheckDistance alone, so both distance fields
    // must change together. An offset of (3, 10, -30) loses its height and gives 9 + 900 = 909,
    // which is at least 625, so the car goes; at z = +30 it stays.
    if (glm::dot(d, d) < _sqrCheckDistance) return false;
    return d.z < 0;
}

void CarCleanupTrigger::DoCleanup() {
    _buffer.clear();
    int budget = m_MaxDespawnPerFrame;
    // A tracked car that went back to its pool by another way (or was
    // destroyed) is forgotten here without using the budget: returning it
    // again would do nothing.
    std::erase_if(_insideCars, [](const auto& r) {
        const Cars::CarController* cc = r.Get();
        return !cc || !cc->IsCommissioned();
    });
    // Oldest entries come first, so they get the budget first. Cars are collected and not erased
    // here, since erasing would invalidate the loop's iterators.
    for (const auto& ref : _insideCars) {
        if (budget <= 0) break;
        Cars::CarController* cc = ref.Get();
        // The dereference relies on the pruning above, which has removed the empty handles.
        if (ShouldDespawn(*cc)) {
            _buffer.push_back(cc);
            --budget;
        }
    }
    for (Cars::CarController* cc : _buffer) {
        std::erase_if(_insideCars, [cc](const auto& r) { return r.Get() == cc; });
        cc->Decommission(false);
    }
}

}  // namespace Spawning
