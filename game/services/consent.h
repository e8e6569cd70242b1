#pragma once
// The consent screen before the first round: a notice, a page of more information, the
// switches, and a notice for playing with analytics off. After acceptance only a settings
// button is left, which opens the switches again.
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class PersistentData;
class ToggleController;
class ToggleControllerAnalytics;
class ToggleControllerPersonalisedAds;

constexpr const char* kShowBannerConsentKey = "showBannerConsent";

class Consent : public sk::Component {
    SK_OBJECT(Consent, sk::Component)
public:
    sk::Ref<sk::GameObject> persistantData;
    sk::Ref<sk::GameObject> firstWindow, secondWindow, thirdWindow, fourthWindow;
    sk::Ref<sk::GameObject> back, save;
    sk::Ref<sk::GameObject> toggleAge, togglePersonalisedAds, toggleAnalytics;
    sk::Ref<sk::GameObject> settings;
    sk::Color disable{0.6f, 0.6f, 0.65f, 1}, enable{0.2f, 0.75f, 0.4f, 1};
    sk::Ref<sk::GameObject> gdprCanvas;
    std::string privacyPolicyUrl;

    void ClickedMoreInfoFirstWindow();
    void ClickedMoreInfoSecondWindow();
    void ClickedBackSecondWindow();
    // The switches' Back (the window's cancel button): before acceptance back to the more-information
    // page; in the window opened again from the settings button, closes it and leaves the stored
    // choices as they were.
    void ClickedBackThirdWindow();
    void FixSettings();
    void ClickedPlay();
    void ClickIUnderstand();
    void ClickOnSettings();
    void ClickOnSave();
    void ClickedPrivacyPolicy();

    PersistentData* data() const { return data_.get(); }

    void Start() override;

private:
    sk::Ref<ToggleController> toggleControllerAge_;
    sk::Ref<ToggleControllerPersonalisedAds> toggleControllerPersonalisedAds_;
    sk::Ref<ToggleControllerAnalytics> toggleControllerAnalytics_;
    sk::Ref<PersistentData> data_;
    // The two privacy choices when the settings button opened the window, for its Back.
    bool reopened_ = false;
    bool personalisedAdsAtOpen_ = false, analyticsOnAtOpen_ = false;
};

}  // namespace game
