#pragma once
#include <mutex>

#include "engine/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace Utility {

// Base of components of which one instance is expected. Instance finds the
// first active T in the loaded scene and keeps it until it is destroyed; the
// base never creates an instance and never removes duplicates.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_instance && engine::Engine::HasCurrent()) _instance = engine::CurrentScene().FindObjectOfType<T>();
        return _instance.Get();
    }
    // The same as Instance; neither logs anything.
    static T* InstanceNoVerbose() { return Instance(); }
    // The cached instance exists and is not destroyed; never searches.
    static bool ObjectExists() {
        std::lock_guard<std::mutex> guard(_lock);
        return static_cast<bool>(_instance);
    }

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
};

}  // namespace Utility
