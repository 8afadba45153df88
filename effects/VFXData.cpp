/*
 * Binds four named content fields to effect templates and checks them once the asset is loaded.
 */
#include "effects/VFXData.h"

#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace FX {

LR_REGISTER_TYPE(engine::TypeRegistry::Asset<VFXData>("VFXData")
                     .Field("_explosionVFX", &VFXData::_explosionVFX)
                     .Field("_flyingCubeVFX", &VFXData::_flyingCubeVFX)
                     .Field("_playerLoseVFX", &VFXData::_playerLoseVFX)
                     .Field("_hitACarVFX", &VFXData::_hitACarVFX));

void VFXData::OnLoaded() {
    // Each pointer is paired with its content field name, so the error can say which entry is
    // empty. The first missing one in this order is reported, and loading stops there.
    const std::pair<const char*, const engine::Template*> fields[] = {
        {"_explosionVFX", _explosionVFX},
        {"_flyingCubeVFX", _flyingCubeVFX},
        {"_playerLoseVFX", _playerLoseVFX},
        {"_hitACarVFX", _hitACarVFX},
    };
    for (const auto& [name, tpl] : fields)
        if (!tpl) throw engine::ContentError(Path() + ": VFXData field " + name + " names no effect template");
}

}  // namespace FX
