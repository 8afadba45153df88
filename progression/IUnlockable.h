#pragma once
#include <string>

namespace Data {

// Something the player unlocks for good (car models): its id and whether the
// profile holds it as unlocked right now.
class IUnlockable {
public:
    virtual const std::string& Id() const = 0;
    virtual bool IsUnlocked() const = 0;

protected:
    ~IUnlockable() = default;
};

}  // namespace Data
