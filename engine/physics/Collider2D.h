#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld2D;

// A 2D collider for overlap queries (Physics2D.h): a shape in the world XY
// plane at its Transform's world X, Y and rotation about Z, scaled by the
// world scale's X and Y; its depth is the Transform's world Z. It enters the
// current engine's 2D world when enabled and active and leaves when disabled,
// deactivated or destroyed.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool t) { isTrigger_ = t; }
    glm::vec2 Offset() const { return offset_; }  // in the object's local XY
    void SetOffset(const glm::vec2& o) { offset_ = o; stamp_ = 0; }
    bool IsInWorld() const { return world_ != nullptr; }
    uint64_t Serial() const { return serial_; }

    struct Shape2D {
        bool circle = true;
        float radius = 0.5f;        // circle
        glm::vec2 size{1.0f};       // box
    };
    virtual Shape2D Shape() const = 0;

    static bool RegisterBase();

protected:
    Collider2D();
    void OnEnable() override;
    void OnDisable() override;
    void ShapeChanged() { stamp_ = 0; }

private:
    friend class PhysicsWorld2D;
    bool isTrigger_ = false;
    glm::vec2 offset_{0.0f};
    uint64_t serial_;
    PhysicsWorld2D* world_ = nullptr;
    int index_ = -1;    // in the world's list
    uint64_t stamp_ = 0;
};

class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    Shape2D Shape() const override;
    static bool RegisterType();

private:
    float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
public:
    glm::vec2 Size() const { return size_; }
    void SetSize(const glm::vec2& s) { size_ = s; ShapeChanged(); }
    Shape2D Shape() const override;
    static bool RegisterType();

private:
    glm::vec2 size_{1.0f};
};

}  // namespace engine
