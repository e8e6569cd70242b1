#pragma once
// Greys a price the player cannot afford, at every change of the coin balance and after every
// purchase attempt: an upgrade's next level, or a fixed price (a shop item's). Only the look
// changes; a tap still goes where it went (a failed purchase logs and changes nothing).
#include <cstdint>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Graphic;
}

namespace game {

class IntValue;
class UpgradeScriptable;

class PriceTag : public sk::Component {
    SK_OBJECT(PriceTag, sk::Component)
public:
    sk::Ref<IntValue> balance;
    sk::Ref<UpgradeScriptable> upgrade;       // the price of its next level; else `price`
    int32_t price = 0;
    std::vector<sk::Ref<sk::Graphic>> tinted;  // drawn in `unaffordableColor` while out of reach
    sk::Color unaffordableColor{0.45f, 0.47f, 0.52f, 1};

    bool affordable() const;
    void Refresh();
    // A shop item's price, set by its button.
    void SetPrice(int32_t value);

    void Start() override;
    void OnDestroy() override;

private:
    std::vector<sk::Color> own_;
    sk::CallbackId balanceId_ = 0;
    sk::CallbackId triedId_ = 0;
    bool started_ = false;
};

}  // namespace game
