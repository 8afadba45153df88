#include "road/SegmentTrigger.h"

#include "core/util/ComponentLookup.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/SceneObject.h"
#include "cars/CarController.h"
#include "road/LaneHolder.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/TrafficDriver.h"

namespace Levels {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SegmentTrigger>("SegmentTrigger")
                     .Field("m_Road", &SegmentTrigger::m_Road)
                     .Field("m_Mask", &SegmentTrigger::m_Mask));

void SegmentTrigger::Awake() {
    if (!m_Road) m_Road = GetSceneObject().GetComponentInParent<Road>();
    m_Collider = GetSceneObject().GetComponent<engine::Collider>();
}

bool SegmentTrigger::IsRightLayer(int layer) const { return m_Mask == (m_Mask | engine::LayerBit(layer)); }

void SegmentTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsRightLayer(other.GetSceneObject().Layer())) return;
    Cars::CarController* car = Utility::ComponentLookup::GetPhysRef<Cars::CarController>(other);
    if (!car) return;
    // The engine reports, one step late, the exits of colliders that left
    // the world and of triggers that were moved: a car returned to its pool
    // (perhaps already back on the road elsewhere, on another segment's
    // lanes), or the cars left behind by this segment when it was recycled
    // and placed anew in the same frame. Only a car in service that belongs
    // to this segment's lanes (or to none) and has passed the middle of the
    // trigger is leaving the segment forward.
    if (!car->IsCommissioned() || !car->GetSceneObject().ActiveInHierarchy()) return;
    LaneHolder* holder = TrafficDriver::HolderOf(*car);
    if (holder && holder->Lane() && holder->Lane()->GetRoad() != m_Road) return;
    if (m_Collider && car->Position().z < m_Collider->bounds().center.z) return;
    if (holder) holder->OnSegmentChanged(m_Road ? m_Road->Next() : nullptr);
}

}  // namespace Levels
