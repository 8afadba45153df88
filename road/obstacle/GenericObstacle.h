#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "cars/ICarObstacle.h"
#include "core/pooling/GenericPoolElement.h"
#include "road/ILinkable.h"

namespace engine {
class Collider;
}
namespace Levels {
class ObstacleLink;
class RoadMarkup;
}

namespace Obstacle {

// An obstacle on the road: pooled, placed by its segment's ObstacleSpawnBounds
// and linked into a lane chain through ObstacleLink components of its own,
// which it makes once and recycles. Which subclass a template carries
// (DestructibleObstacle or IndestructibleObstacle) decides how a crash with
// it plays out.
class GenericObstacle : public Pooling::GenericPoolElement {
public:
    engine::Collider* m_Collider = nullptr;           // gives the size; found at creation when not set
    std::vector<Levels::ObstacleLink*> m_ActiveLinks;  // links now in lane chains

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    // The collider's world box re-centred on the object's position; the zero
    // box without a collider. Also stored as the last computed box.
    Levels::Bounds GetBounds() const;
    const Levels::Bounds& LastBounds() const { return m_Bounds; }
    const std::vector<Levels::ObstacleLink*>& ActiveLinks() const { return m_ActiveLinks; }
    const std::vector<Levels::ObstacleLink*>& FreeLinks() const { return m_FreeLinks; }

    // Takes a free link into the active list (making 5 more when none is free).
    Levels::ObstacleLink* CreateLink();
    // Adds count new link components to the free list.
    void CreateLink(int count);
    // Moves a link from the active list back to the free list.
    void FreeLink(Levels::ObstacleLink* link);

    virtual void Show();
    virtual void Hide();
    // Takes the obstacle off the road until its segment is recycled: out of
    // its lane chains (neighbours joined) and the lanes' object sets of the
    // segment's markup, and hidden; still owned by the segment, which returns
    // it to its pool as usual.
    void Withdraw(Levels::RoadMarkup* markup);
    void Commission() override;
    // Deactivates the object, takes every active link out of its chain
    // (unlinked, neighbours joined; with bForce only forgotten) and returns
    // the obstacle to its pool. The links stay in their lane's object set:
    // obstacles are returned only by their segment, whose lanes are reset
    // right after (Road::Decommission).
    void Decommission(bool bForce) override;

protected:
    void Awake() override;

private:
    std::vector<Levels::ObstacleLink*> m_FreeLinks;
    mutable Levels::Bounds m_Bounds;
};

// Smashed by the player's car: hiding it sends the flying-away cube.
class DestructibleObstacle final : public GenericObstacle, public Cars::ICarObstacle {
public:
    void Hide() override;
    // Breaks: the ride goes on.
    bool BreakOnCarHit() override {
        Hide();
        return true;
    }
};

// Throws the player off the car.
class IndestructibleObstacle final : public GenericObstacle, public Cars::ICarObstacle {
public:
    bool BreakOnCarHit() override { return false; }
};

}  // namespace Obstacle
