#include "road/CarLink.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "cars/CarController.h"
#include "road/ILinkableExtensions.h"

namespace Levels {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarLink>("CarLink").Field("m_LinkId", &CarLink::m_LinkId));

void CarLink::Awake() { m_Current = GetSceneObject().GetComponent<Cars::CarController>(); }

// A car the player has left stands still: its fixed updates have stopped, so
// its last move and its cruise speed say nothing about it any more.
float CarLink::MaxSpeed() const { return m_Current && !m_Current->IsStandingLeft() ? m_Current->CarSpeed() : 0; }
float CarLink::CurrentSpeed() const {
    return m_Current && !m_Current->IsStandingLeft() ? m_Current->InstantSpeed() : 0;
}
glm::vec3 CarLink::Position() const { return m_Current ? m_Current->Position() : GetTransform().Position(); }
Bounds CarLink::GetBounds() const { return m_Current ? m_Current->CarBounds() : Bounds{Position(), {}}; }

void CarLink::TryGetCars() {
    CarLink* next = m_NextLink ? m_NextLink->AsCarLink() : nullptr;
    CarLink* prev = m_PrevLink ? m_PrevLink->AsCarLink() : nullptr;
    m_Next = next ? next->m_Current : nullptr;
    m_Prev = prev ? prev->m_Current : nullptr;
}

void CarLink::Copy(CarLink* other) {
    if (!other) return;
    ILinkableExtensions::ClearLinks(this);
    m_NextLink = other->m_NextLink;
    if (m_NextLink) m_NextLink->m_PrevLink = this;
    m_PrevLink = other->m_PrevLink;
    if (m_PrevLink) m_PrevLink->m_NextLink = this;
    TryGetCars();
}

}  // namespace Levels
