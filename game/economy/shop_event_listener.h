#pragma once
// A scene listener of one shop event: registered while enabled, it answers each raise with its
// designer-wired response list, at once or after its delay.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"

namespace game {

struct ShopItem;
class ShopEvent;

using EventShopItem = sk::ResponseList<ShopItem*>;
using EventShopEmpty = sk::ResponseList<>;

class ShopEventListener : public sk::Component {
    SK_OBJECT(ShopEventListener, sk::Component)
public:
    float delay = 0;
    sk::Ref<ShopEvent> Event;
    EventShopItem OnRaiseShopItem;
    EventShopEmpty OnRaiseEmpty;
    std::string MethodToCall;  // designer note

    void OnEnable() override;
    void OnDisable() override;
    void RaiseShopItem(ShopItem* item);
    void RaiseEmpty();

private:
    sk::Routine Delayed(ShopItem* item, bool empty);
};

}  // namespace game
