#pragma once
#include <vector>

#include "core/pooling/GenericPooler.h"
#include "engine/routine/Routine.h"

namespace engine {
class Template;
}

namespace Pooling {

// A pooler whose elements may also come back on their own: every
// MoveBackToPoolEachX seconds (counted in physics steps, pause or not) it
// decommissions the elements in use that report IsAvailable. Disabling it
// ends the automatic returns for good.
class AutoPooler : public GenericPooler {
public:
    // Template of the sound emitters taken from this pooler.
    engine::Template* AudioObjectPrefab = nullptr;
    // Pool performs a check each X seconds and moves back. In seconds.
    float MoveBackToPoolEachX = 5.0f;

    // One return pass over every pool; an error stops the pass and is logged.
    void CheckAndReturn();
    void RemoveFromPool(IGenericPoolElement& element) override;
    bool IsAutoPooler() const override { return true; }

protected:
    void AfterAwake() override;
    void Start() override;
    void OnEngineInstantiatePostProcess(IGenericPoolElement& element) override;

private:
    engine::Routine ReturnEveryFewSeconds();

    float _timer = 0;
    std::vector<IGenericPoolElement*> _cache;  // found in one pass, returned after the scan
};

}  // namespace Pooling
