/*
 * Registers the physics settings types and their content field names, and hands a settings asset
 * to the current engine's physics world when a PhysicsSetup awakes.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Struct<LayerPair>("LayerPair").Field("a", &LayerPair::a).Field("b", &LayerPair::b));
LR_REGISTER_TYPE(TypeRegistry::Asset<PhysicsSettings>("PhysicsSettings")
                     .Field("layerNames", &PhysicsSettings::layerNames)
                     .Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs)
                     .Field("gravity", &PhysicsSettings::gravity)
                     .Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
                     .Field("queriesHitTriggers2D", &PhysicsSettings::queriesHitTriggers2D));
LR_REGISTER_TYPE(TypeRegistry::Component<PhysicsSetup>("PhysicsSetup").Field("settings", &PhysicsSetup::settings));

void PhysicsSetup::Awake() {
    // Without an asset the world keeps the settings it has. With several PhysicsSetup components,
    // each applies its asset in turn, in the order they awake.
    if (settings) Engine::Current().Physics().ApplySettings(*settings);
}

}  // namespace engine
