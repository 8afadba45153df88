/*
 * Checks a shared cache that answers which component of a given type belongs to a collider. GetRef
 * looks on the collider's own object, GetParentRef looks to its parents, and GetPhysRef asks the
 * first and falls back to the second, sharing their entries. A lookup that finds nothing is
 * remembered too, so components added later stay unseen until the cache is cleared, either
 * directly or by the game-over signal. The fixture supplies the usual shape: a car that holds the
 * owner and a child body that holds the collider.
 */
#include <gtest/gtest.h>

#include "core/util/ComponentLookup.h"
#include "engine/physics/Collider.h"
#include "flow/GameManager.h"
#include "flow/Hub.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

namespace {

using Utility::ComponentLookup;

// Stands in for a collider: the lookup keys on any component.
struct ProbeCollider : engine::Component {};
struct Owner : engine::Component {};
struct Other : engine::Component {};
// Not a component itself, which lets a test ask for a type that is reached only through a
// component implementing it.
struct IMarker {
    virtual ~IMarker() = default;
};
struct Marked : engine::Component, IMarker {};

// Members are initialised in the order they are declared, so the world must come before the
// objects, and the objects before the components added to them.
class ComponentLookupTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    engine::SceneObject& car = world.Scene().CreateObject("Car");
    engine::SceneObject& body = world.Scene().CreateObject("Body", &car.GetTransform());
    ProbeCollider* collider = body.AddComponent<ProbeCollider>();
    Owner* owner = car.AddComponent<Owner>();
};

TEST_F(ComponentLookupTest, PhysRefFallsBackToTheParentsAndBothAnswersAreCached) {
    EXPECT_EQ(ComponentLookup::GetPhysRef<Owner>(*collider), owner);
    EXPECT_EQ(ComponentLookup::CachedCount(), 2u);  // none on the own object, the parent's
    // A T added later on the collider's own object is not seen: the answer is cached.
    Owner* late = body.AddComponent<Owner>();
    EXPECT_EQ(ComponentLookup::GetPhysRef<Owner>(*collider), owner);
    // This reads the own-object entry that GetPhysRef stored earlier. It still says none although
    // the body now has an owner, and the count below stays at 2.
    EXPECT_EQ(ComponentLookup::GetRef<Owner>(*collider), nullptr);
    EXPECT_EQ(ComponentLookup::CachedCount(), 2u);
    ComponentLookup::ClearCache();
    EXPECT_EQ(ComponentLookup::CachedCount(), 0u);
    // After clearing, the body is searched again and its own component wins over the one on the
    // car.
    EXPECT_EQ(ComponentLookup::GetPhysRef<Owner>(*collider), late);
}

TEST_F(ComponentLookupTest, CollidersAreLookedUpLikeAnyComponent) {
    auto& hull = world.Scene().CreateObject("Hull", &car.GetTransform());
    const engine::Collider& box = *hull.AddComponent<engine::BoxCollider>();
    EXPECT_EQ(ComponentLookup::GetRef<Owner>(box), nullptr);
    EXPECT_EQ(ComponentLookup::GetParentRef<Owner>(box), owner);
    EXPECT_EQ(ComponentLookup::GetPhysRef<Owner>(box), owner);
    // GetRef and GetParentRef stored one entry each, and GetPhysRef was answered from those two
    // without adding a third.
    EXPECT_EQ(ComponentLookup::CachedCount(), 2u);
}

TEST_F(ComponentLookupTest, AColliderWithoutTheComponentAnswersNoneUntilTheCacheIsCleared) {
    EXPECT_EQ(ComponentLookup::GetPhysRef<Other>(*collider), nullptr);
    Other* added = car.AddComponent<Other>();
    EXPECT_EQ(ComponentLookup::GetPhysRef<Other>(*collider), nullptr);
    // The earlier fallback also stored none for the parents, so even a direct parent lookup misses
    // the component that now sits on the car.
    EXPECT_EQ(ComponentLookup::GetParentRef<Other>(*collider), nullptr);
    ComponentLookup::ClearCache();
    EXPECT_EQ(ComponentLookup::GetPhysRef<Other>(*collider), added);
}

TEST_F(ComponentLookupTest, AnswersAreKeptPerTypeAndPerCollider) {
    Marked* marked = car.AddComponent<Marked>();
    ProbeCollider* second = car.AddComponent<ProbeCollider>();
    EXPECT_EQ(ComponentLookup::GetParentRef<Owner>(*collider), owner);
    EXPECT_EQ(ComponentLookup::GetParentRef<IMarker>(*collider), marked);
    // The same type gives different answers for the two colliders: the second one sits on the car
    // beside the owner, the first on the body without one.
    EXPECT_EQ(ComponentLookup::GetRef<Owner>(*second), owner);
    EXPECT_EQ(ComponentLookup::GetRef<Owner>(*collider), nullptr);
}

TEST_F(ComponentLookupTest, ACachedComponentDestroyedSinceReadsAsNone) {
    engine::SceneObject& loose = world.Scene().CreateObject("Loose");
    auto* looseCollider = loose.AddComponent<ProbeCollider>();
    Owner* looseOwner = loose.AddComponent<Owner>();
    EXPECT_EQ(ComponentLookup::GetPhysRef<Owner>(*looseCollider), looseOwner);
    // The frame that follows lets the destruction finish. The entry itself stays in the cache, so
    // a lookup has to notice that what it refers to is gone.
    world.Scene().Destroy(loose);
    world.Frames(1);
    // Only one entry exists because the owner was found on the collider's own object and the
    // parents were not asked.
    EXPECT_EQ(ComponentLookup::CachedCount(), 1u);
    // A collider made later in the same handle slot is another collider.
    engine::SceneObject& fresh = world.Scene().CreateObject("Fresh");
    auto* freshCollider = fresh.AddComponent<ProbeCollider>();
    EXPECT_EQ(ComponentLookup::GetPhysRef<Owner>(*freshCollider), nullptr);
}

TEST_F(ComponentLookupTest, GameOverClearsTheCache) {
    world.Scene().CreateObject("GameManager").AddComponent<GM::GameManager>();
    EXPECT_EQ(ComponentLookup::GetPhysRef<Other>(*collider), nullptr);
    Other* added = body.AddComponent<Other>();
    // No ClearCache call is made here: the stored none has to disappear through the signal alone,
    // with a GameManager present in the scene.
    GM::Hub::GameOver.Fire();
    EXPECT_EQ(ComponentLookup::GetPhysRef<Other>(*collider), added);
}

TEST_F(ComponentLookupTest, LookupsAfterAClearingReuseTheCachesMemory) {
    std::vector<ProbeCollider*> colliders;
    for (int i = 0; i < 200; ++i)
        colliders.push_back(world.Scene().CreateObject("c", &car.GetTransform()).AddComponent<ProbeCollider>());
    for (ProbeCollider* c : colliders) ASSERT_EQ(ComponentLookup::GetPhysRef<Owner>(*c), owner);
    EXPECT_EQ(ComponentLookup::CachedCount(), 400u);  // own none and the parent's, per collider
    // The 400 entries are dropped, but their memory has to stay reserved for the refill measured
    // below.
    ComponentLookup::ClearCache();
    long allocations = 0;
    bool allFound = true;
    {
        Tests::AllocationCounter counter;
        // The first round fills the cache again and the next two read from it, so both storing and
        // finding are counted.
        for (int round = 0; round < 3; ++round)
            for (ProbeCollider* c : colliders) allFound = allFound && ComponentLookup::GetPhysRef<Owner>(*c) == owner;
        allocations = counter.Count();
    }
    // Results were gathered into one flag so that no assertion runs while allocations are being
    // counted.
    EXPECT_TRUE(allFound);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
