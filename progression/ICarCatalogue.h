#pragma once
#include <string>

#include "progression/IUnlockable.h"

namespace engine {
class Template;
}

namespace Data {

// What the tasks need to know about one car model: whether it is unlocked,
// the name the player knows it by and the small model shown in the task label.
class ITaskCar : public IUnlockable {
public:
    virtual const std::string& NameCar() const = 0;
    virtual engine::Template* ModelCarForTask() const = 0;

protected:
    ~ITaskCar() = default;
};

// The car catalogue in display order, as the tasks see it.
class ICarCatalogue {
public:
    virtual int CarCount() const = 0;
    virtual const ITaskCar* CarAt(int index) const = 0;

protected:
    ~ICarCatalogue() = default;
};

}  // namespace Data
