/*
 * Drives the consent windows and writes the player's choices into a PersistentData record. Start
 * picks that record and the toggle controllers, then shows either the first window or the settings
 * button, depending on hasAccepted. The click handlers move between windows by hiding one and
 * showing the next; the ones that accept or save push the record's current flags through its Save
 * methods. ClickOnSettings takes a snapshot of the two privacy flags, which ClickedBackThirdWindow
 * restores, so Start has to run before either of them.
 */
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
    SK_FIELDS(persistantData, firstWindow, secondWindow, thirdWindow, fourthWindow, back, save, toggleAge,
              togglePersonalisedAds, toggleAnalytics, settings, disable, enable, gdprCanvas, privacyPolicyUrl);
    SK_METHODS(ClickedMoreInfoFirstWindow, ClickedMoreInfoSecondWindow, ClickedBackSecondWindow, ClickedBackThirdWindow,
               FixSettings,
               ClickedPlay, ClickIUnderstand, ClickOnSettings, ClickOnSave, ClickedPrivacyPolicy);
}

namespace {

// An unassigned window is skipped, so a scene may leave some of them out.
void show(const sk::Ref<sk::GameObject>& object, bool visible) {
    if (object) object->SetActive(visible);
}

}  // namespace

// Order of choice for the record: the persistent instance if it belongs to this world, then the
// component on persistantData, then a search of the world. An instance from another world is
// passed over.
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
    // Without a record this ends before a window is shown or hidden; the handlers that use data_
    // test it again for the same reason.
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

void Consent::ClickedBackThirdWindow() {
    if (!reopened_ || !data_ || !data_->hasAccepted) {
        show(thirdWindow, false);
        show(secondWindow, true);
        return;
    }
    // What the switches changed is dropped: only Save keeps it.
    reopened_ = false;
    // Written straight to the fields without a Save call, so the file isn't touched here. If the
    // window opened with personalisedAds true and the player switched it off, Back makes it true
    // again.
    data_->personalisedAds = personalisedAdsAtOpen_;
    data_->analyticsOn = analyticsOnAtOpen_;
    // The switches are refreshed only after both flags are back, so that they check the restored
    // values and not the dropped ones.
    if (auto* p = toggleControllerPersonalisedAds_.get()) {
        p->CancelSlide();
        p->CheckPersonalisedAds();
    }
    if (auto* a = toggleControllerAnalytics_.get()) {
        a->CancelSlide();
        a->CheckAnalyticsChoice();
    }
    show(thirdWindow, false);
    show(gdprCanvas, false);
    show(settings, true);
}

void Consent::FixSettings() {
    show(fourthWindow, false);
    show(thirdWindow, true);
}

void Consent::ClickedPlay() {
    if (!data_) return;
    // With analytics on, Play counts as acceptance and the record is saved at once. With it off
    // the record isn't saved yet: the fourth window leads on to ClickIUnderstand, which accepts,
    // or to FixSettings, which returns to the switches.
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
    // Each of these calls saves all three flags. Accepting with personalised ads on and analytics
    // off ends with a record of true, true, false.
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
    reopened_ = true;
    if (data_) {
        personalisedAdsAtOpen_ = data_->personalisedAds;
        analyticsOnAtOpen_ = data_->analyticsOn;
    }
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
