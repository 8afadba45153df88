#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/random/Random.h"

namespace engine {
class Template;
}

namespace Obstacle {

class ObstacleData;

// An invalid argument: a message and the
// name of the parameter at fault. what() reads "Null or empty (Parameter 'obj')".
class ArgumentException : public std::invalid_argument {
public:
    ArgumentException(const std::string& message, const std::string& paramName)
        : std::invalid_argument(message + " (Parameter '" + paramName + "')"), message_(message), paramName_(paramName) {}
    const std::string& Message() const { return message_; }
    const std::string& ParamName() const { return paramName_; }

private:
    std::string message_;
    std::string paramName_;
};

// Random picks from the obstacle placement's lists.
struct ObstacleExt {
    // A uniformly random element, or none (a value-initialised T) when the
    // list is missing or empty.
    template <class T>
    static T GetRandomItemSafe(const std::vector<T>* self) {
        if (!self || self->empty()) return T{};
        return (*self)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(self->size())))];
    }
    template <class T>
    static T GetRandomItemSafe(const std::vector<T>& self) {
        return GetRandomItemSafe(&self);
    }

    // The Prefab of a random element; throws ArgumentException("Null or
    // empty", "obj") when the list is missing or empty.
    static engine::Template* GetRandomItem(const std::vector<ObstacleData*>* obj);
    static engine::Template* GetRandomItem(const std::vector<ObstacleData*>& obj) { return GetRandomItem(&obj); }
};

}  // namespace Obstacle
