/*
 * Forwards button presses to BKFacebook's static functions and shows a confirmation panel after a
 * share. _ShareFeed and _ShareLink pass along a success callback that leads to OnShareSuccess,
 * which shows the panel and starts the routine that hides it again through DeactivateSS.
 */
#include "game/services/my_facebook.h"

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/services/bk_facebook.h"

namespace game {

SK_REFLECT(MyFacebook) {
    SK_FIELDS(sharesuccesspanel, shareLinkUrl, sharePictureUrl, panelSeconds);
    SK_METHODS(_Init, _Login, _Logout, _ActivateApp, _AppRequest, _ShareFeed, _ShareLink, OnShareSuccess, DeactivateSS);
}

namespace {

// The share answers later; the button's object may be gone by then.
std::function<void()> successOf(MyFacebook* self) {
    // The Ref is made here, while self is valid, and tested only when the answer comes.
    return [ref = sk::Ref<MyFacebook>(self)] {
        if (ref) ref->OnShareSuccess();
    };
}

}  // namespace

void MyFacebook::_Init() { BKFacebook::InitFacebook(); }
void MyFacebook::_Login() { BKFacebook::LogIN(); }
void MyFacebook::_Logout() { BKFacebook::LogOUT(); }
void MyFacebook::_ActivateApp() { BKFacebook::ActivateApp(); }
void MyFacebook::_AppRequest() { BKFacebook::AppRequest("play this game!!!", {}, {}, {}, std::nullopt, "", ""); }

void MyFacebook::_ShareFeed() {
    BKFacebook::ShareFeed(shareLinkUrl, "link name", "link caption", "link description", sharePictureUrl, successOf(this));
}

void MyFacebook::_ShareLink() {
    BKFacebook::ShareLink(shareLinkUrl, "content title", "content description", sharePictureUrl, successOf(this));
}

void MyFacebook::OnShareSuccess() {
    if (sharesuccesspanel) sharesuccesspanel->SetActive(true);
    StartRoutine(HideLater());
}

sk::Routine MyFacebook::HideLater() {
    // Suspends only this routine; the game runs on while the panel is up.
    co_await sk::Seconds(panelSeconds);
    DeactivateSS();
}

// Registered as well, so a button can close the panel early; the routine's later call then changes
// nothing.
void MyFacebook::DeactivateSS() {
    if (sharesuccesspanel) sharesuccesspanel->SetActive(false);
}

}  // namespace game
