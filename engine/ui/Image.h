#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

// A solid shape filling its rectangle, or one of the built-in icons drawn
// from shapes. A fill below 1 shows part of it: horizontal from the left
// edge, or radial clockwise from the top (timers, progress rings).
class Image final : public Graphic {
public:
    Image() { AddKinds(UiKind::kImage); }

    enum class Shape : int { Rect, RoundedRect, Circle, Coin, Check, Lock, ArrowLeft, ArrowRight };
    enum class Fill : int { None, Horizontal, Radial };

    Shape shape = Shape::Rect;
    float cornerRadius = 24;  // canvas units, RoundedRect
    Fill fillMethod = Fill::None;
    float fillAmount = 1.0f;  // 0..1

    void Build(UiDraw& draw, const UiRect& rect, float scale, float alpha) override;
};

}  // namespace engine
