#include "ui/preview/Preview.h"

#include "engine/scene/SceneObject.h"

namespace UI {

void Preview::Show() {
    IsActive = true;
    engine::SceneObject* root = _root.Get();
    if (!root) return;
    // A show while shown starts the root afresh, and with it whatever hangs
    // under it and watches the row (the centre triggers forget what they held).
    if (root->ActiveSelf()) root->SetActive(false);
    root->SetActive(true);
}

void Preview::Hide() {
    IsActive = false;
    if (engine::SceneObject* root = _root.Get()) root->SetActive(false);
}

}  // namespace UI
