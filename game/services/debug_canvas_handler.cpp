/*
 * Keeps a set of text lines keyed by number, reached through a static handle that Awake points at
 * the latest handler. SetTextDebugText searches sendersInt for the key and uses the same index in
 * textFields to rewrite that line; for a new key it clones the template and appends to both lists.
 */
#include "game/services/debug_canvas_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

SK_REFLECT(DebugCanvasHandler) {
    SK_FIELDS(textField, lastUsedIndex);
    SK_METHODS(SetTextDebugText);
}

namespace {
// Weak, so a handler gone with its scene is never reached.
sk::Ref<DebugCanvasHandler>& Instance() {
    static sk::Ref<DebugCanvasHandler> instance;
    return instance;
}
}  // namespace

DebugCanvasHandler* DebugCanvasHandler::dbgInst() { return Instance().get(); }

void DebugCanvasHandler::Awake() { Instance() = this; }

void DebugCanvasHandler::Start() {
    rectTransform_ = GetComponent<sk::RectTransform>();
    senders.clear();
    textFields.clear();
}

void DebugCanvasHandler::SetTextDebugText(int32_t listIndex, const std::string& textValue) {
    for (size_t i = 0; i < sendersInt.size() && i < textFields.size(); ++i) {
        if (sendersInt[i] != listIndex) continue;
        if (textFields[i]) textFields[i]->text = textValue;
        return;
    }
    if (!textField) return;
    // counter_ starts at 1 and grows by 1 per line: with the template at y 500, the first line
    // lands at 400 and the second at 300.
    const sk::Vector3 at = textField->transform()->position();
    sk::GameObject* line = world().Instantiate(textField->gameObject(), {at.x, at.y - 100 * counter_, 0},
                                               sk::Quaternion(1, 0, 0, 0), transform());
    // A clone of an inactive template would stay hidden without this.
    line->SetActive(true);
    auto* text = line->GetComponent<sk::Text>();
    textFields.emplace_back(text);
    sendersInt.push_back(listIndex);
    if (text) text->text = textValue;
    counter_ += 1;
}

}  // namespace game
