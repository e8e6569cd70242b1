#pragma once
// The social buttons, and the "shared" confirmation panel shown for a few seconds after a
// successful share.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace game {

class MyFacebook : public sk::Component {
    SK_OBJECT(MyFacebook, sk::Component)
public:
    sk::Ref<sk::GameObject> sharesuccesspanel;
    // The game maker's page and the picture that shares carry.
    std::string shareLinkUrl;
    std::string sharePictureUrl;
    float panelSeconds = 4;

    void _Init();
    void _Login();
    void _Logout();
    void _ActivateApp();
    void _AppRequest();
    void _ShareFeed();
    void _ShareLink();
    void OnShareSuccess();
    void DeactivateSS();

private:
    sk::Routine HideLater();
};

}  // namespace game
