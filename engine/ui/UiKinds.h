#pragma once
#include <cstdint>

namespace engine {

// The UI's component kinds (Component::Kinds): the canvas's layout pass walks
// every shown UI object each frame and asks each for these, so it finds them
// by bit instead of by a dynamic cast per component.
namespace UiKind {
constexpr uint32_t kCanvas = 1u << 0;
constexpr uint32_t kRectTransform = 1u << 1;
constexpr uint32_t kCanvasGroup = 1u << 2;
constexpr uint32_t kWorldAnchor = 1u << 3;
constexpr uint32_t kButton = 1u << 4;
constexpr uint32_t kGraphic = 1u << 5;
constexpr uint32_t kImage = 1u << 6;  // a Graphic too
// What the layout pass looks at besides the children.
constexpr uint32_t kLaidOut = kCanvas | kRectTransform | kCanvasGroup | kWorldAnchor | kButton | kGraphic;
}  // namespace UiKind

}  // namespace engine
