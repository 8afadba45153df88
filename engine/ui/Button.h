#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiKinds.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// A control that runs its click listeners when pressed and released on it.
// Tints the graphic on its object while held or when not interactable.
class Button final : public Component, public PointerHandler {
public:
    Button() { AddKinds(UiKind::kButton); }

    bool interactable = true;
    glm::vec4 pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.6f};

    void AddClickListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllClickListeners() { listeners_.clear(); }
    int ClickCount() const { return clicks_; }
    bool Pressed() const { return pressed_; }

    bool Interactable() const override { return interactable && IsActiveAndEnabled(); }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;

    // Refreshes the tint (the canvas calls it before drawing).
    void ApplyTint();

private:
    std::vector<std::function<void()>> listeners_;
    int clicks_ = 0;
    bool pressed_ = false;
};

}  // namespace engine
