#include "core/pooling/AutoPooler.h"

#include <algorithm>
#include <exception>

#include "core/pooling/PoolingExt.h"
#include "core/util/EngineExt.h"
#include "engine/Engine.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"

namespace Pooling {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<AutoPooler>("AutoPooler")
                     .Base<GenericPooler>()
                     .Field("AudioObjectPrefab", &AutoPooler::AudioObjectPrefab)
                     .Field("MoveBackToPoolEachX", &AutoPooler::MoveBackToPoolEachX));

void AutoPooler::AfterAwake() {
    PoolingExt::UseForExtensions(this);
    _cache.reserve(64);  // more than one pass usually finds; grows once if not
}

void AutoPooler::Start() { StartRoutine(ReturnEveryFewSeconds()); }

engine::Routine AutoPooler::ReturnEveryFewSeconds() {
    for (;;) {
        co_await engine::WaitForFixedStep{};
        if (!Utility::EngineExt::IsActive(this)) co_return;
        _timer += GetEngine().GetClock().FixedDeltaTime();
        if (_timer >= MoveBackToPoolEachX) {
            CheckAndReturn();
            _timer = 0;
        }
    }
}

void AutoPooler::CheckAndReturn() {
    bool returning = false;
    size_t done = 0;
    try {
        for (const auto& [tpl, pool] : PoolerLibrary)
            for (IGenericPoolElement* e : pool->InUseElements)
                if (e->IsAvailable() && std::find(_cache.begin(), _cache.end(), e) == _cache.end())
                    _cache.push_back(e);
        // Each element returns itself, so the sets change only after the scan.
        returning = true;
        for (; done < _cache.size(); ++done)
            if (IGenericPoolElement* e = _cache[done]) e->Decommission(false);
        _cache.clear();
    } catch (const std::exception& ex) {
        engine::Log::Error(Utility::EngineExt::ComponentName(*this) + " Internal object error thrown: " + ex.what());
        // The elements returned so far and the one that threw leave the cache;
        // the rest are returned by the next pass that completes.
        if (returning) _cache.erase(_cache.begin(), _cache.begin() + static_cast<std::ptrdiff_t>(done + 1));
    }
}

void AutoPooler::RemoveFromPool(IGenericPoolElement& element) {
    GenericPooler::RemoveFromPool(element);
    std::replace(_cache.begin(), _cache.end(), &element, static_cast<IGenericPoolElement*>(nullptr));
}

void AutoPooler::OnEngineInstantiatePostProcess(IGenericPoolElement& element) { element.SetUsesAutoPool(true); }

}  // namespace Pooling
