#pragma once
// The player's gun on the HUD: its name and the rounds left in its clip while one is held, and
// a word that pops up on pickup ("Shotgun!") and when the clip runs dry ("Empty!").
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Text;
}  // namespace sk

namespace game {

class WeaponAttachHandler;

class AmmoDisplay : public sk::Component {
    SK_OBJECT(AmmoDisplay, sk::Component)
public:
    sk::Ref<WeaponAttachHandler> hand;  // the player's gun hand
    sk::Ref<sk::GameObject> panel;      // shown while a gun is held
    sk::Ref<sk::Text> clip;             // "Pistol  9 / 14"
    sk::Ref<sk::Text> cue;              // the pickup and empty words
    std::string pickupFormat = "{name}!";
    std::string emptyText = "Empty! Find another gun";
    float cueSeconds = 1.4f;

    void LateUpdate() override;

private:
    void showCue(const std::string& words);

    sk::Ref<sk::GameObject> held_;
    bool heldBefore_ = false;
    float cueLeft_ = 0;
};

}  // namespace game
