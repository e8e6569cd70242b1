#include "game/services/consent.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/analytics_service.h"
#include "engine/services/browser.h"
#include "game/core/brisko_prefs.h"
#include "game/services/persistent_data.h"
#include "game/services/toggle_controller.h"

namespace game {

SK_REFLECT(Consent) {
    t.field("persistantData", &Consent::persistantData);
    t.field("firstWindow", &Consent::firstWindow);
    t.field("secondWindow", &Consent::secondWindow);
    t.field("thirdWindow", &Consent::thirdWindow);
    t.field("fourthWindow", &Consent::fourthWindow);
    t.field("back", &Consent::back);
    t.field("save", &Consent::save);
    t.field("toggleAge", &Consent::toggleAge);
    t.field("togglePersonalisedAds", &Consent::togglePersonalisedAds);
    t.field("toggleAnalytics", &Consent::toggleAnalytics);
    t.field("settings", &Consent::settings);
    t.field("disable", &Consent::disable);
    t.field("enable", &Consent::enable);
    t.field("gdprCanvas", &Consent::gdprCanvas);
    t.field("privacyPolicyUrl", &Consent::privacyPolicyUrl);
    t.method("ClickedMoreInfoFirstWindow", &Consent::ClickedMoreInfoFirstWindow);
    t.method("ClickedMoreInfoSecondWindow", &Consent::ClickedMoreInfoSecondWindow);
    t.method("ClickedBackSecondWindow", &Consent::ClickedBackSecondWindow);
    t.method("FixSettings", &Consent::FixSettings);
    t.method("ClickedPlay", &Consent::ClickedPlay);
    t.method("ClickIUnderstand", &Consent::ClickIUnderstand);
    t.method("ClickOnSettings", &Consent::ClickOnSettings);
    t.method("ClickOnSave", &Consent::ClickOnSave);
    t.method("ClickedPrivacyPolicy", &Consent::ClickedPrivacyPolicy);
}

namespace {

void show(const sk::Ref<sk::GameObject>& object, bool visible) {
    if (object) object->SetActive(visible);
}

}  // namespace

void Consent::Start() {
    // The persistent record wins over the scene's own manager, which destroys itself when the
    // scene is loaded again for the next round.
    data_ = PersistentData::Instance && &PersistentData::Instance->world() == &world()
                ? PersistentData::Instance.get()
                : (persistantData ? persistantData->GetComponent<PersistentData>() : PersistentData::Find(world()));
    if (toggleAge) toggleControllerAge_ = toggleAge->GetComponent<ToggleController>();
    if (togglePersonalisedAds)
        toggleControllerPersonalisedAds_ = togglePersonalisedAds->GetComponent<ToggleControllerPersonalisedAds>();
    if (toggleAnalytics) toggleControllerAnalytics_ = toggleAnalytics->GetComponent<ToggleControllerAnalytics>();
    if (!data_) {
        sk::log::Error("Consent: no consent record on the consent manager object");
        return;
    }
    if (data_->hasAccepted) {
        show(firstWindow, false);
        show(gdprCanvas, false);
        show(settings, true);
    } else {
        show(firstWindow, true);
    }
}

void Consent::ClickedMoreInfoFirstWindow() {
    show(firstWindow, false);
    show(secondWindow, true);
}

void Consent::ClickedMoreInfoSecondWindow() {
    show(secondWindow, false);
    show(thirdWindow, true);
}

void Consent::ClickedBackSecondWindow() {
    show(secondWindow, false);
    show(firstWindow, true);
}

void Consent::FixSettings() {
    show(fourthWindow, false);
    show(thirdWindow, true);
}

void Consent::ClickedPlay() {
    if (!data_) return;
    const bool analytics = data_->analyticsOn;
    if (analytics) {
        data_->SaveHasAccepted();
        data_->SaveAnalyticsOn();
        if (data_->personalisedAds) data_->SavePersonal();
        else data_->SaveNonPersonal();
        show(firstWindow, false);
        show(thirdWindow, false);
        show(gdprCanvas, false);
        show(settings, true);
    } else {
        show(gdprCanvas, true);
        show(thirdWindow, false);
        show(fourthWindow, true);
    }
    if (analytics) sk::AnalyticsService::Of(world()).Initialize();
    BriskoPrefs::SetBool(kShowBannerConsentKey, true);
}

void Consent::ClickIUnderstand() {
    if (!data_) return;
    data_->SaveHasAccepted();
    if (data_->analyticsOn) data_->SaveAnalyticsOn();
    else data_->SaveAnalyticsOff();
    if (data_->personalisedAds) data_->SavePersonal();
    else data_->SaveNonPersonal();
    show(fourthWindow, false);
    show(gdprCanvas, false);
    show(settings, true);
}

void Consent::ClickOnSettings() {
    show(thirdWindow, true);
    show(gdprCanvas, true);
    if (toggleControllerPersonalisedAds_) toggleControllerPersonalisedAds_->CheckPersonalisedAds();
    if (toggleControllerAnalytics_) toggleControllerAnalytics_->CheckAnalyticsChoice();
}

void Consent::ClickOnSave() {
    show(thirdWindow, false);
    if (!data_) return;
    // The choice itself is reported whatever the analytics choice.
    if (data_->personalisedAds) {
        data_->SavePersonal();
        sk::AnalyticsService::Of(world()).DesignEvent("Player:Chose:Personalised");
    } else {
        data_->SaveNonPersonal();
        sk::AnalyticsService::Of(world()).DesignEvent("Player:Chose:NonPersonalised");
    }
    if (data_->analyticsOn) data_->SaveAnalyticsOn();
    else data_->SaveAnalyticsOff();
}

void Consent::ClickedPrivacyPolicy() { sk::Browser::Of(world()).OpenURL(privacyPolicyUrl); }

}  // namespace game
