#pragma once

namespace UpdateSys {

// The update interfaces. An object registers with UpdateSystem (usually when
// enabled) and is called once per tick of its kind. Destroying an object
// removes it from the update system, so a destroyed object is never called.
class IUpdatable {
public:
    virtual void OnSystemUpdate(float deltaTime) = 0;
protected:
    virtual ~IUpdatable();
};

class IFixedUpdatable {
public:
    virtual void OnSystemFixedUpdate(float deltaTime) = 0;
protected:
    virtual ~IFixedUpdatable();
};

class ILateUpdatable {
public:
    virtual void OnSystemLateUpdate(float deltaTime) = 0;
protected:
    virtual ~ILateUpdatable();
};

// Called in each physics step after every IFixedUpdatable of that step.
// Nothing in the game uses it; it is here so the dispatcher's shape is whole.
class ISecondFixedUpdatable {
public:
    virtual void OnSystemSecondFixedUpdate(float deltaTime) = 0;
protected:
    virtual ~ISecondFixedUpdatable();
};

}  // namespace UpdateSys
