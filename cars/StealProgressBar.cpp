/*
 * Registers the steal bar and its fill image with the type registry, and passes a fill amount on
 * to the image that draws it. The amount is stored before the image is looked up, so it can be
 * read back even when nothing draws it.
 */
#include "cars/StealProgressBar.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace UI {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Struct<StealProgressBar::FillImage>("StealProgressBar.FillImage")
                     .Field("_image", &StealProgressBar::FillImage::_image)
                     .Field("_fillAmount", &StealProgressBar::FillImage::_fillAmount));
LR_REGISTER_TYPE(TypeRegistry::Component<StealProgressBar>("StealProgressBar")
                     .Field("_prefab", &StealProgressBar::_prefab)
                     .Field("_progressBar", &StealProgressBar::_progressBar)
                     .Field("_imageDone", &StealProgressBar::_imageDone)
                     .Field("_fillCarImage", &StealProgressBar::_fillCarImage)
                     .Field("_fillLineImage", &StealProgressBar::_fillLineImage)
                     .Field("_fillDuration", &StealProgressBar::_fillDuration));

// The comparison with 0 comes first because it is false for NaN, which therefore takes the 0
// branch and never reaches std::min. So 1.7 is stored as 1, -0.2 as 0, and 0.4 unchanged.
void StealProgressBar::FillImage::SetFillAmount(float amount) {
    _fillAmount = amount > 0 ? std::min(amount, 1.0f) : 0.0f;
    // The image on the object draws the fill; an object without one (a bare
    // car in a test) only keeps the amount.
    if (engine::SceneObject* object = _image.Get())
        if (auto* image = object->GetComponentOfKind<engine::Image>(engine::UiKind::kImage)) image->fillAmount = _fillAmount;
}

}  // namespace UI
