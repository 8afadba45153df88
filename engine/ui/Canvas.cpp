/*
 * Flattens a tree of scene objects into a list of placed graphics, which then serves both drawing
 * and hit testing. Layout fixes the canvas scale and starts Visit, which walks the children depth
 * first and hands down rectangle, offset, scale, alpha and pointer flags. A parent's graphics come
 * before its children's, so Build goes forwards and HitTest backwards. Both read what the last
 * Layout left, so Layout has to run before them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldAnchor.h"
#include "engine/render/Camera.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<Canvas>("Canvas")
                     .Field("referenceResolution", &Canvas::referenceResolution)
                     .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                     .Field("sortOrder", &Canvas::sortOrder));
LR_REGISTER_TYPE(TypeRegistry::Component<CanvasGroup>("CanvasGroup")
                     .Field("alpha", &CanvasGroup::alpha)
                     .Field("interactable", &CanvasGroup::interactable)
                     .Field("blocksPointer", &CanvasGroup::blocksPointer)
                     .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups));

namespace {
// Created on first use, so it exists whenever a Canvas is constructed. It holds bare pointers, and
// the destructor takes each one out again.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all = [] {
        std::vector<Canvas*> v;
        v.reserve(64);
        return v;
    }();
    return all;
}
}  // namespace

Canvas::Canvas() {
    AddKinds(UiKind::kCanvas);
    Registry().push_back(this);
    items_.reserve(256);
}

Canvas::~Canvas() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

// Lists the scene's active canvases by rising sortOrder; equal ones stay in the order they were
// constructed.
void Canvas::InScene(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    // Room for every canvas there is (pooled ones too), so the list grows
    // only when canvases are made, never because more of them are shown.
    if (out.capacity() < Registry().size()) out.reserve(Registry().size());
    for (Canvas* c : Registry())
        if (&c->GetSceneObject().GetScene() == &scene && c->IsActiveAndEnabled()) out.push_back(c);
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j - 1]->sortOrder > out[j]->sortOrder; --j) std::swap(out[j - 1], out[j]);
}

void Canvas::Layout(glm::vec2 screen) {
    items_.clear();
    // The floor of 1 here and on the reference keeps the ratios below finite and their logarithms
    // defined.
    screen = glm::max(screen, glm::vec2(1));
    const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blends the two ratios by their logarithms, so doubling one side and halving the other cancel
    // out. With a 1000x1000 reference, a 2000x500 screen and m = 0.5, the ratios 2 and 0.5 give
    // scale 1, where a plain average would give 1.25.
    scale_ = std::exp((1 - m) * std::log(screen.x / ref.x) + m * std::log(screen.y / ref.y));
    screenHeight_ = screen.y;
    size_ = screen / scale_;
    camera_ = Camera::Main(GetSceneObject().GetScene());
    const UiRect root{glm::vec2(0), size_};
    Inherited in{glm::vec2(0), 1.0f, 1.0f, true, true};
    // A group on the canvas object itself sets the starting values outright, as nothing above it
    // is taken into account.
    if (const CanvasGroup* g = GetSceneObject().GetComponentOfKind<CanvasGroup>(UiKind::kCanvasGroup);
        g && g->IsActiveAndEnabled()) {
        in.alpha = g->alpha;
        in.interactable = g->interactable;
        in.blocks = g->blocksPointer;
    }
    for (Transform* child : GetTransform().Children()) Visit(*child, root, in);
}

// Places one object, then visits its children with that object's rectangle as their parent. An
// inactive object drops out with its whole subtree.
void Canvas::Visit(Transform& t, const UiRect& parentLocal, const Inherited& parent) {
    SceneObject& object = t.GetSceneObject();
    if (!object.ActiveInHierarchy()) return;
    // An object with no UI component of its own covers its parent's rectangle
    // and passes everything on to its children.
    if (!object.HasComponentKind(UiKind::kLaidOut)) {
        for (Transform* child : t.Children()) Visit(*child, parentLocal, parent);
        return;
    }
    if (object.HasComponentKind(UiKind::kCanvas)) return;  // a nested canvas lays itself out
    RectTransform* rt = object.GetComponentOfKind<RectTransform>(UiKind::kRectTransform);
    // An object without a rectangle covers its parent's.
    if (rt && camera_)
        if (WorldAnchor* anchor = object.GetComponentOfKind<WorldAnchor>(UiKind::kWorldAnchor);
            anchor && anchor->Enabled())
            anchor->Place(*rt, *camera_, size_);
    // Measured after the anchor's Place, so whatever that changes in the rectangle counts in this
    // same layout.
    const UiRect local = rt ? rt->LocalRect(parentLocal) : parentLocal;
    Inherited in = parent;
    if (rt) {
        // Scaling about the pivot: the pivot stays put, the rest grows from it.
        const glm::vec2 k(t.LocalScale());
        const glm::vec2 pivotAt = local.min + local.size * rt->pivot;
        // On one axis, with parent offset 0 and scale 1, a rectangle from 100 to 150 with pivot
        // 0.5 has pivotAt 125. A local scale of 2 gives offset -125, so placed runs from 75 to 175
        // and its centre is still 125.
        in.offset = parent.offset + parent.scale * pivotAt * (glm::vec2(1) - k);
        in.scale = parent.scale * k.x;  // uniform in x: the toolkit does not shear or stretch text
    }
    // Only placed carries the accumulated offset and scale. The children get the unscaled local
    // rectangle together with in, so scale is applied once.
    const UiRect placed{in.offset + in.scale * local.min, in.scale * local.size};
    if (rt) {
        rt->canvasRect_ = placed;
        rt->canvas_ = this;
    }
    if (const CanvasGroup* g = object.GetComponentOfKind<CanvasGroup>(UiKind::kCanvasGroup);
        g && g->IsActiveAndEnabled()) {
        if (g->ignoreParentGroups) {
            in.alpha = g->alpha;
            in.interactable = g->interactable;
            in.blocks = g->blocksPointer;
        } else {
            // Under a parent alpha of 0.5, a group of 0.5 yields 0.25 here but 0.5 when it ignores
            // parent groups. A flag switched off above stays off.
            in.alpha *= g->alpha;
            in.interactable = in.interactable && g->interactable;
            in.blocks = in.blocks && g->blocksPointer;
        }
    }
    // Comes before this object's graphics are prepared and listed.
    if (Button* b = object.GetComponentOfKind<Button>(UiKind::kButton)) b->ApplyTint();
    if (object.HasComponentKind(UiKind::kGraphic))
        for (const auto& c : object.Components()) {
            if (!(c->Kinds() & UiKind::kGraphic)) continue;
            auto* graphic = static_cast<Graphic*>(c.get());
            if (!graphic->Enabled()) continue;
            graphic->Prepare(local.size);
            items_.push_back({graphic, placed, in.scale, in.alpha, in.interactable, in.blocks});
        }
    for (Transform* child : t.Children()) Visit(*child, local, in);
}

const Canvas::Item* Canvas::HitTest(glm::vec2 screen) const {
    const glm::vec2 p = ScreenToCanvas(screen);
    // Items listed later are drawn over earlier ones, so the first match from the back is the
    // topmost. Neither alpha nor interactable is tested, so a fully transparent item can still be
    // hit. The returned pointer lasts only until the next Layout clears the list.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->graphic->pointerTarget && it->blocksPointer && it->rect.Contains(p)) return &*it;
    return nullptr;
}

void Canvas::Build(std::vector<OverlayVertex>& out) const {
    UiDraw draw(out, scale_, screenHeight_);
    // Items with no alpha left are skipped for drawing but stay in the list.
    for (const Item& item : items_)
        if (item.alpha > 0) item.graphic->Build(draw, item.rect, item.scale, item.alpha);
}

}  // namespace engine
