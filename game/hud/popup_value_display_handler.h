#pragma once
// One damage or bonus number over the HUD: sets its text and colour and plays its animation.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Animator;
class Image;
class RectTransform;
class Text;
}  // namespace sk

namespace game {

class PopupValueDisplayHandler : public sk::Component {
    SK_OBJECT(PopupValueDisplayHandler, sk::Component)
public:
    sk::Ref<sk::Text> popupValueText;
    sk::Ref<sk::Image> icon;
    sk::Ref<sk::RectTransform> myRect;

    void SetPopup(int32_t value, int32_t type);

    void Start() override;

private:
    sk::Ref<sk::Animator> popupAnimator_;
};

}  // namespace game
