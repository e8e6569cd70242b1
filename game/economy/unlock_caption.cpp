/*
 * Rewrites both captions every frame from the weapon the unlock screen currently holds, so a new
 * weapon or a changed won flag needs no notification.
 */
#include "game/economy/unlock_caption.h"

#include "engine/core/type_builder.h"
#include "engine/ui/text.h"
#include "game/combat/weapon_settings.h"
#include "game/core/value_assets.h"
#include "game/economy/spawn_unlock_model.h"

namespace game {

SK_REFLECT(UnlockCaption) { SK_FIELDS(unlock, weaponUnlocked, nextCaption, wonCaption, nextFormat, wonFormat); }

std::string UnlockCaption::Fill(std::string format, const std::string& name, int level) {
    // The search resumes behind the inserted text, so a name that itself contains "{name}" cannot
    // loop forever. The name goes in before the level: "{name}: unlocks at level {level}" with
    // "Bow" and 5 becomes "Bow: unlocks at level 5".
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{name}", name}, {"{level}", std::to_string(level)}})
        for (size_t at = format.find(key); at != std::string::npos; at = format.find(key, at + value.size()))
            format.replace(at, key.size(), value);
    return format;
}

// Late, once the screen has chosen its weapon this frame.
void UnlockCaption::LateUpdate() {
    const WeaponSettings* weapon = unlock ? unlock->unlockWeapon() : nullptr;
    // Without a weapon both captions keep their last text.
    if (!weapon) return;
    const std::string& name = weapon->displayName.empty() ? weapon->name() : weapon->displayName;
    const bool won = weaponUnlocked && weaponUnlocked->Value;
    if (nextCaption) nextCaption->text = won ? "" : Fill(nextFormat, name, weapon->unlockLevel);
    if (wonCaption) wonCaption->text = Fill(wonFormat, name, weapon->unlockLevel);
}

}  // namespace game
