#pragma once
#include <functional>
#include <string>

#include "engine/debugui/HandlerList.h"

namespace engine {

// What changed on an object that tells about its own changes.
struct PropertyChangedEventArgs {
    std::string PropertyName;
};

// The common form of a change handler: the object that changed and what changed.
using PropertyChangedEventHandler = std::function<void(const void* sender, const PropertyChangedEventArgs& e)>;

// An object whose changes a tool can follow (the debug panel's option containers).
// Handlers may be added and removed from any thread.
class INotifyPropertyChanged {
public:
    using HandlerId = HandlerList<PropertyChangedEventHandler>::Id;
    virtual ~INotifyPropertyChanged() = default;
    virtual HandlerId AddPropertyChanged(PropertyChangedEventHandler handler) = 0;
    // False when no handler of that id is there.
    virtual bool RemovePropertyChanged(HandlerId id) = 0;
};

}  // namespace engine
