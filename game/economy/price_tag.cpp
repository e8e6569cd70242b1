/*
 * Tints graphics while a balance falls short of a cost, and restores their own colours once it
 * suffices. Start records those colours and subscribes to the balance and the upgrade; each
 * callback then leads to Refresh, which compares again.
 */
#include "game/economy/price_tag.h"

#include "engine/core/type_builder.h"
#include "engine/ui/graphic.h"
#include "game/core/value_assets.h"
#include "game/economy/upgrade_scriptable.h"

namespace game {

SK_REFLECT(PriceTag) {
    SK_FIELDS(balance, upgrade, price, tinted, unaffordableColor);
    SK_METHODS(Refresh);
}

bool PriceTag::affordable() const {
    if (!balance) return true;
    // An assigned upgrade overrides the plain price. The comparison includes equality: a balance
    // of 50 affords 50, 49 does not.
    const int32_t cost = upgrade ? upgrade->Price() : price;
    return balance->Value >= cost;
}

void PriceTag::Start() {
    // Runs before the first Refresh, which could overwrite the colours. Empty slots get a
    // placeholder so that own_ and tinted keep matching indices.
    for (auto& g : tinted) own_.push_back(g ? g->color : sk::Color{});
    started_ = true;
    if (balance) balanceId_ = balance->MyValueChanged.Add(this, [this](int32_t) { Refresh(); });
    if (upgrade) triedId_ = upgrade->OnUpgradeTried.Add(this, [this] { Refresh(); });
    Refresh();
}

void PriceTag::OnDestroy() {
    // A zero id means Start never subscribed.
    if (balance && balanceId_) balance->MyValueChanged.Remove(balanceId_);
    if (upgrade && triedId_) upgrade->OnUpgradeTried.Remove(triedId_);
    balanceId_ = triedId_ = 0;
}

void PriceTag::SetPrice(int32_t value) {
    price = value;
    // Before Start the price is only stored; Start's own Refresh applies it.
    if (started_) Refresh();
}

void PriceTag::Refresh() {
    if (!started_) return;
    const bool can = affordable();
    for (size_t i = 0; i < tinted.size() && i < own_.size(); ++i)
        if (sk::Graphic* g = tinted[i].get()) g->color = can ? own_[i] : unaffordableColor;
}

}  // namespace game
