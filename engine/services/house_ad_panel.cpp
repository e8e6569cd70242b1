/*
 * Runs the countdown of one ad and reports its outcome back to that ad. Play takes the ad and
 * resets the clock, Update advances it, and refresh works out the button, bar and text from the
 * elapsed time. Close drops the ad and destroys the panel's object.
 */
#include "engine/services/house_ad_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/ad_mediation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sk {

SK_REFLECT(HouseAdPanel) {
    SK_FIELDS(countdownText, closeButton, progressFill);
    SK_METHODS(Close, Click);
}

void HouseAdPanel::Play(std::shared_ptr<MediatedAd> ad, float seconds) {
    ad_ = std::move(ad);
    // A negative length becomes zero, which counts as done at once.
    seconds_ = std::max(0.0f, seconds);
    elapsed_ = 0;
    refresh();
}

float HouseAdPanel::remaining() const { return std::max(0.0f, seconds_ - elapsed_); }

bool HouseAdPanel::closeShown() const { return closeButton && closeButton->activeSelf(); }

void HouseAdPanel::Update() {
    if (!ad_ || closed_) return;
    elapsed_ += Time::deltaTime();
    // The flag limits the reward to one call, because elapsed_ stays past seconds_ on later
    // updates.
    if (ad_->kind() == AdKind::Rewarded && !rewarded_ && elapsed_ >= seconds_) {
        rewarded_ = true;
        ad_->PanelRewarded();
    }
    refresh();
}

void HouseAdPanel::refresh() {
    if (!ad_) return;
    const bool rewardedAd = ad_->kind() == AdKind::Rewarded;
    const bool done = elapsed_ >= seconds_;
    // Rounded up, so 2.1 seconds left reads 3 and the text cannot show 0 before the countdown is
    // done.
    const int left = static_cast<int>(std::ceil(remaining()));
    if (closeButton) closeButton->SetActive(rewardedAd || done);
    if (progressFill) {
        // A zero length would divide by zero, so it shows a full bar instead.
        const float done01 = seconds_ > 0 ? std::min(1.0f, elapsed_ / seconds_) : 1.0f;
        progressFill->setAnchorMax({done01, progressFill->anchorMax().y});
    }
    if (countdownText) {
        if (rewardedAd) countdownText->text = done ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
        else countdownText->text = done ? "" : "Close in " + std::to_string(left);
    }
}

void HouseAdPanel::Close() {
    if (closed_) return;
    closed_ = true;
    // The ad is told before the panel goes, while the panel still holds it.
    if (ad_) ad_->PanelClosed();
    ad_.reset();
    world().Destroy(gameObject());
}

void HouseAdPanel::Click() {
    if (ad_ && !closed_) ad_->PanelClicked();
}

}  // namespace sk
