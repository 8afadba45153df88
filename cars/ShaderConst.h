#pragma once
#include "engine/render/ShaderProperty.h"

namespace RuntimeConst {

// Material property ids used by the car colouring. Each name is turned into an id once, at first use.
struct ShaderConst {
    static int EmissionColor() {
        static const int id = engine::ShaderProperty::PropertyToID("_EmissionColor");
        return id;
    }
    static int Color() {
        static const int id = engine::ShaderProperty::PropertyToID("_Color");
        return id;
    }
    static int GrayscaleAmount() {
        static const int id = engine::ShaderProperty::PropertyToID("_GrayscaleAmount");
        return id;
    }
    static int EmissionToogle() {
        static const int id = engine::ShaderProperty::PropertyToID("_EmissionLM");
        return id;
    }
};

}  // namespace RuntimeConst
