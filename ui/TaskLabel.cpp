/*
 * Lays a task sentence out on one line from three separately written texts. Other code may write
 * into the parts at any time; Update compares them with the copies kept from the last layout and
 * calls LayoutSentence when a text or font size differs. LayoutSentence measures first and places
 * afterwards, because the starting x depends on the total width.
 */
#include "ui/TaskLabel.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace UI {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<TaskLabel>("TaskLabel")
                     .Field("_prefab", &TaskLabel::_prefab)
                     .Field("_textTaskPartOne", &TaskLabel::_textTaskPartOne)
                     .Field("_textTaskPartTwo", &TaskLabel::_textTaskPartTwo)
                     .Field("_textTaskPartThree", &TaskLabel::_textTaskPartThree)
                     .Field("_imageDefault", &TaskLabel::_imageDefault)
                     .Field("_coinPrefab", &TaskLabel::_coinPrefab)
                     .Field("_imgCar", &TaskLabel::_imgCar)
                     .Field("_fillCircleImage", &TaskLabel::_fillCircleImage)
                     .Field("_textCurrentValue", &TaskLabel::_textCurrentValue)
                     .Field("_textSpace", &TaskLabel::_textSpace)
                     .Field("_textDesiredValue", &TaskLabel::_textDesiredValue)
                     .Field("_taskCurrencyValue", &TaskLabel::_taskCurrencyValue)
                     .Field("_partGap", &TaskLabel::_partGap));

namespace {

engine::RectTransform* RectOf(engine::Text* t) {
    return t ? t->GetSceneObject().GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void TaskLabel::SetDesiredValueWidth(float width) {
    if (engine::RectTransform* r = RectOf(_textDesiredValue.Get())) r->sizeDelta.x = width;
}

void TaskLabel::LayoutSentence() {
    engine::Text* parts[3] = {_textTaskPartOne.Get(), _textTaskPartTwo.Get(), _textTaskPartThree.Get()};
    float widths[3] = {};
    float total = 0;
    int shown = 0;
    for (int i = 0; i < 3; ++i) {
        if (!parts[i] || parts[i]->text.empty()) continue;
        widths[i] = engine::Text::Measure(parts[i]->face, parts[i]->text, parts[i]->fontSize);
        total += widths[i];
        ++shown;
    }
    // Gaps are counted between shown parts only. With widths 100 and 50, an empty part between
    // them and a gap of 14, the total is 164: the line starts at -82, the third part lands at 32
    // and ends at 82.
    if (shown > 1) total += _partGap * static_cast<float>(shown - 1);
    // Parts are centred on the row's anchor; each sits at its own left edge.
    float x = -total * 0.5f;
    for (int i = 0; i < 3; ++i) {
        engine::RectTransform* r = RectOf(parts[i]);
        if (!r) continue;
        // With the pivot at 0 the anchored x is the part's left edge; another pivot would shift a
        // part by a share of its own width.
        r->pivot.x = 0;
        r->anchoredPosition.x = x;
        r->sizeDelta.x = widths[i] + 2;  // a hair of room against rounding in the fit check
        if (widths[i] > 0) x += widths[i] + _partGap;
    }
}

void TaskLabel::Update() {
    engine::Text* parts[3] = {_textTaskPartOne.Get(), _textTaskPartTwo.Get(), _textTaskPartThree.Get()};
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        if (!parts[i]) continue;
        // The font size is compared too, since it changes the measured width. The stored sizes
        // start at -1, so the first frame lays out the parts even when their texts are empty.
        if (parts[i]->text != m_Laid[i] || parts[i]->fontSize != m_LaidSize[i]) {
            m_Laid[i] = parts[i]->text;
            m_LaidSize[i] = parts[i]->fontSize;
            changed = true;
        }
    }
    if (changed) LayoutSentence();
}

}  // namespace UI
