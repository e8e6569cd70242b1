#pragma once
// The full-screen panel that plays a house ad. An interstitial shows its close button after a
// short countdown; a rewarded ad can be closed at any time but pays only once its countdown has
// run to the end.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {

class Button;
class GameObject;
class RectTransform;
class MediatedAd;
class Text;

class HouseAdPanel : public Component {
    SK_OBJECT(HouseAdPanel, Component)
public:
    Ref<Text> countdownText;
    Ref<GameObject> closeButton;
    Ref<RectTransform> progressFill;  // stretched from the left as the countdown runs

    // Button targets.
    void Close();
    void Click();

    // Set by the service when it shows the ad.
    void Play(std::shared_ptr<MediatedAd> ad, float seconds);
    float remaining() const;
    bool rewardEarned() const { return rewarded_; }
    bool closeShown() const;

    void Update() override;

private:
    void refresh();

    std::shared_ptr<MediatedAd> ad_;
    float seconds_ = 0, elapsed_ = 0;
    bool rewarded_ = false, closed_ = false;
};

}  // namespace sk
