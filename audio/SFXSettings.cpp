/*
 * Registers the sound effect events as content fields and picks the engine hum for a car. The
 * lookup walks the per-car list in order and falls back to the shared default, which may itself be
 * null.
 */
#include "audio/SFXSettings.h"

#include "audio/AudioEvent.h"
#include "engine/content/TypeRegistry.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Struct<CarEngineSound>("CarEngineSound")
                     .Field("CarId", &CarEngineSound::CarId)
                     .Field("Engine", &CarEngineSound::Engine));

LR_REGISTER_TYPE(engine::TypeRegistry::Asset<SFXSettings>("SFXSettings")
                     .Field("_jumped", &SFXSettings::_jumped)
                     .Field("_landing", &SFXSettings::_landing)
                     .Field("_flying", &SFXSettings::_flying)
                     .Field("_missed", &SFXSettings::_missed)
                     .Field("_engine", &SFXSettings::_engine)
                     .Field("_indestructibleObstacle", &SFXSettings::_indestructibleObstacle)
                     .Field("_destructibleObstacle", &SFXSettings::_destructibleObstacle)
                     .Field("_lockedCar", &SFXSettings::_lockedCar)
                     .Field("_hookShot", &SFXSettings::_hookShot)
                     .Field("_crash", &SFXSettings::_crash)
                     .Field("_stealComplete", &SFXSettings::_stealComplete)
                     .Field("_carEngines", &SFXSettings::_carEngines));

AudioEvent* SFXSettings::EngineFor(const std::string& carId) const {
    // The first entry with this id and a non-null event wins. An entry without an event is passed
    // over: with {a, null} and {a, hum}, car a gets hum, and with the first entry alone it gets
    // _engine.
    for (const CarEngineSound& e : _carEngines)
        if (e.CarId == carId && e.Engine) return e.Engine;
    return _engine;
}

}  // namespace Audio
