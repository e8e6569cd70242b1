#pragma once
// A shop button's picture of its item (its colour or headgear icon), also before it is owned:
// dimmed then, with the button's own lock icon in a small badge over its corner, so a buyer sees
// what they buy. Owned and free items show at full strength, with the badge hidden.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Image;
}  // namespace sk

namespace game {

class PageItemHandler;

class ShopItemPreview : public sk::Component {
    SK_OBJECT(ShopItemPreview, sk::Component)
public:
    sk::Ref<PageItemHandler> item;
    sk::Ref<sk::Image> preview;         // the item's picture
    sk::Ref<sk::GameObject> lockBadge;  // holds the button's lock icon; shown while locked
    sk::Color lockedColor{0.6f, 0.62f, 0.7f, 0.85f};
    sk::Color ownedColor{1, 1, 1, 1};

    bool showsLocked() const { return locked_; }

    // Follows the item's state (set up, bought) once the button has drawn it.
    void LateUpdate() override;

private:
    bool locked_ = false;
};

}  // namespace game
