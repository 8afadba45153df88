#pragma once
#include "engine/ui/Graphic.h"

namespace Audio {

// A speaker drawn from shapes: with sound waves when on, crossed out when off.
class SpeakerIcon final : public engine::Graphic {
public:
    bool on = true;
    void Build(engine::UiDraw& draw, const engine::UiRect& rect, float scale, float alpha) override;
};

}  // namespace Audio
