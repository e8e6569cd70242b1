#pragma once
// One shop button: the item's icon or a lock with the price, a frame while the item is the
// page's selection; a tap buys or selects.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"
#include "game/economy/shop_item.h"

namespace sk {
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace sk

namespace game {

class IConsumable {
public:
    virtual ~IConsumable() = default;
    virtual void SetConsumable(IProduct* product) = 0;
};

using ONConsumableClicked = std::function<void()>;

class PageItemHandler : public sk::Component, public IConsumable {
    SK_OBJECT(PageItemHandler, sk::Component)
public:
    sk::Ref<sk::RectTransform> myRectTransform;
    sk::Ref<sk::RectTransform> myProceduralImageRectTransform;
    sk::Ref<sk::Image> selectionImage;
    sk::Ref<sk::Image> img_icon;
    sk::Ref<sk::Sprite> spr_LockedIcon;
    sk::Ref<sk::Image> rawImg_icon;  // not used
    sk::Ref<sk::Text> txt_price;
    sk::ResponseList<> OnMyButtonClicked;  // not used
    float xminimum = 0, yminimum = 0;
    bool itemUnlocked = false;
    UnlockType unlockType = UnlockType::CurrencyUnlock;

    // The frame stays off until the item shows as the selection.
    void Awake() override;
    void SetMyAnchors(float xMin, float yMin, const std::string& element);
    void SetConsumable(IProduct* product) override;
    void OnButtonClickedInvoker();
    void EnableSelection(int32_t idOfSelected);
    IProduct* myProduct() const { return myProduct_; }

private:
    // Products are items of page assets, which live for the whole run.
    IProduct* myProduct_ = nullptr;
    bool subscribed_ = false;
};

}  // namespace game
