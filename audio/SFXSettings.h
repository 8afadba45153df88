#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace Audio {

class AudioEvent;

// The engine hum of one car model (cars without one use the default hum).
struct CarEngineSound {
    std::string CarId;
    AudioEvent* Engine = nullptr;
};

// The events the game's sound effects play, one per kind of moment.
class SFXSettings final : public engine::Asset {
public:
    AudioEvent* _jumped = nullptr;  // configured, not played: the flying sound starts with the jump
    AudioEvent* _landing = nullptr;
    AudioEvent* _flying = nullptr;
    AudioEvent* _missed = nullptr;
    AudioEvent* _engine = nullptr;
    AudioEvent* _indestructibleObstacle = nullptr;
    AudioEvent* _destructibleObstacle = nullptr;
    AudioEvent* _lockedCar = nullptr;
    AudioEvent* _hookShot = nullptr;
    AudioEvent* _crash = nullptr;
    AudioEvent* _stealComplete = nullptr;
    std::vector<CarEngineSound> _carEngines;

    AudioEvent* Jumped() const { return _jumped; }
    AudioEvent* Landing() const { return _landing; }
    AudioEvent* Flying() const { return _flying; }
    AudioEvent* Missed() const { return _missed; }
    AudioEvent* Engine() const { return _engine; }
    AudioEvent* IndestructibleObstacle() const { return _indestructibleObstacle; }
    AudioEvent* DestructibleObstacle() const { return _destructibleObstacle; }
    AudioEvent* LockedCar() const { return _lockedCar; }
    AudioEvent* HookShot() const { return _hookShot; }
    AudioEvent* Crash() const { return _crash; }
    AudioEvent* StealComplete() const { return _stealComplete; }
    // The car's own hum, else the default one.
    AudioEvent* EngineFor(const std::string& carId) const;
};

}  // namespace Audio
