#pragma once
// Developer lines on screen: one line per key, added below the last as new keys appear.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class RectTransform;
class Text;
}  // namespace sk

namespace game {

class DebugCanvasHandler : public sk::Component {
    SK_OBJECT(DebugCanvasHandler, sk::Component)
public:
    static DebugCanvasHandler* dbgInst();
    sk::Ref<sk::Text> textField;  // the template line
    std::vector<sk::Ref<sk::GameObject>> senders;
    std::vector<int32_t> sendersInt;
    std::vector<sk::Ref<sk::Text>> textFields;
    int32_t lastUsedIndex = 5;

    void SetTextDebugText(int32_t listIndex, const std::string& textValue);

    void Awake() override;
    void Start() override;

private:
    sk::Ref<sk::RectTransform> rectTransform_;
    float counter_ = 1;
};

}  // namespace game
