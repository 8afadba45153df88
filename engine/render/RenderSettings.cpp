/*
 * Registers the editable fields under the type's name and keeps a list of all live RenderSettings.
 * The constructor and destructor maintain that list, and Of searches it for the scene being drawn.
 */
#include "engine/render/RenderSettings.h"

#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<RenderSettings>("RenderSettings")
                     .Field("lightColor", &RenderSettings::lightColor)
                     .Field("lightIntensity", &RenderSettings::lightIntensity)
                     .Field("ambientColor", &RenderSettings::ambientColor)
                     .Field("fogColor", &RenderSettings::fogColor)
                     .Field("fogStart", &RenderSettings::fogStart)
                     .Field("fogEnd", &RenderSettings::fogEnd)
                     .Field("shadowOpacity", &RenderSettings::shadowOpacity));

namespace {
std::vector<RenderSettings*>& All() {
    // Built on first call, so it exists even if a constructor runs during static initialisation.
    static std::vector<RenderSettings*> all;
    return all;
}
}  // namespace

RenderSettings::RenderSettings() { All().push_back(this); }

RenderSettings::~RenderSettings() {
    auto& all = All();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == this) {
            // erase keeps the remaining entries in creation order, which Of relies on to choose.
            all.erase(all.begin() + static_cast<long>(i));
            break;
        }
}

glm::vec3 RenderSettings::LightDirection() const { return glm::normalize(GetTransform().Forward()); }

const RenderSettings* RenderSettings::Of(const Scene& scene) {
    // The earliest created match wins: with two in a scene and the first disabled, the second is
    // returned.
    for (const RenderSettings* s : All())
        if (&s->GetSceneObject().GetScene() == &scene && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace engine
