/*
 * Polls the player's hand each frame and turns what it finds into the panel, the clip line and the
 * cue. held_ and heldBefore_ carry the last frame's state, so a change calls showCue once, and
 * cueLeft_ then counts the words down until they have faded.
 */
#include "game/hud/ammo_display.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/combat/weapon_settings.h"
#include "game/economy/unlock_caption.h"

namespace game {

SK_REFLECT(AmmoDisplay) { SK_FIELDS(hand, panel, clip, cue, pickupFormat, emptyText, cueSeconds); }

namespace {

// Falls back from the display name to the asset's name, and to "Gun" without settings.
std::string NameOf(const WeaponSettings* s) {
    if (!s) return "Gun";
    return s->displayName.empty() ? s->name() : s->displayName;
}

}  // namespace

void AmmoDisplay::showCue(const std::string& words) {
    if (!cue) return;
    cue->text = words;
    cueLeft_ = cueSeconds;
}

void AmmoDisplay::LateUpdate() {
    sk::GameObject* gun = hand ? hand->heldWeapon() : nullptr;
    // A gun that is not yet attached counts as an empty hand.
    if (hand && !hand->weaponAttached()) gun = nullptr;
    auto* init = gun ? gun->GetComponentInChildren<InitializeWeaponToShoot>(true) : nullptr;
    auto* shooter = gun ? gun->GetComponentInChildren<BulletShootHandler>(true) : nullptr;
    const WeaponSettings* settings = init ? init->weaponConfigurationSettings.get() : nullptr;
    // A new gun in the hand, or the hand emptied (the gun held ran dry and went).
    if (gun != held_.get() || (!gun && heldBefore_)) {
        if (gun) showCue(UnlockCaption::Fill(pickupFormat, NameOf(settings), settings ? settings->unlockLevel : 0));
        else showCue(emptyText);
        held_ = gun;
        // Kept beside held_ because a reference to a gun that has gone may already read null, the
        // same as an empty hand; the flag still tells that there was one. It starts false, so no
        // empty message shows at the start.
        heldBefore_ = gun != nullptr;
    }
    if (panel && panel->activeSelf() != (gun != nullptr)) panel->SetActive(gun != nullptr);
    if (gun && clip && shooter) {
        // The shooter's clipSize is the rounds left, the settings' clipSize the full clip.
        const int left = std::max(0, shooter->clipSize);
        const std::string text = NameOf(settings) + "  " + std::to_string(left) +
                                 (settings ? " / " + std::to_string(settings->clipSize) : std::string());
        if (clip->text != text) clip->text = text;
    }
    if (cue) {
        cueLeft_ = std::max(0.0f, cueLeft_ - sk::Time::deltaTime());
        sk::Color c = cue->color;
        // Full strength until 0.4 seconds are left, then a straight fade: 0.2 left gives an alpha
        // of 0.5.
        c.a = std::min(1.0f, cueLeft_ / 0.4f);
        cue->color = c;
    }
}

}  // namespace game
