/*
 * Offers the screen's animator a named operation that plays the follow-up clip only when the
 * current run's value is strictly above the last record; an equal value or a missing animator
 * plays nothing.
 */
#include "ui/RecordScreeoOverlay.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/UiAnimator.h"
#include "progression/PlayerProfile.h"

namespace UI {

using Profile::PlayerProfile;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<RecordScreeoOverlay>("RecordScreeoOverlay")
                     .Field("_animation", &RecordScreeoOverlay::_animation));

void RecordScreeoOverlay::Awake() {
    if (engine::UiAnimator* a = _animation.Get()) a->SetOperation("NewRecordAnimation", [this] { NewRecordAnimation(); });
}

void RecordScreeoOverlay::NewRecordAnimation() {
    if (PlayerProfile::LastRecordValue() < PlayerProfile::CurrentValue())
        if (engine::UiAnimator* a = _animation.Get()) a->Play(kNewRecordClip);
}

}  // namespace UI
