// Content checks for guns: every listed gun carries its settings, and every weapon-list entry is a gun.
#include <set>
#include <string>

#include "engine/core/content_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"

namespace game {
namespace {

// Templates that a weapon list can put into the arena.
std::set<const sk::GameObject*> listedGuns(sk::World& world) {
    // Empty entries are skipped here because checkWeaponLists reports them, and a gun listed twice
    // counts once. The pointers are template roots, so they can be compared directly with the
    // roots that checkGunTemplates walks.
    std::set<const sk::GameObject*> listed;
    for (WeaponList* list : world.assets().FindAll<WeaponList>())
        for (const auto& gun : list->weapons)
            if (gun) listed.insert(gun.get());
    return listed;
}

// A gun without settings may only be a base that guns place and give their own settings.
void checkGunTemplates(sk::World& world, sk::ContentReport& report) {
    const std::set<const sk::GameObject*> listed = listedGuns(world);
    for (const auto& [path, root] : world.assets().templates()) {
        if (!root) continue;
        // Guns nested below the root are checked too, but whether missing settings are an error
        // depends on the root being listed. An unlisted base without settings passes, while
        // settings without a bulletModel are reported whether the template is listed or not.
        for (InitializeWeaponToShoot* gun : root->GetComponentsInChildren<InitializeWeaponToShoot>(true)) {
            const WeaponSettings* s = gun->weaponConfigurationSettings.get();
            if (!s && listed.count(root))
                report.ErrorInTemplate(*root, "gun \"" + gun->gameObject()->name() +
                                                  "\" has no settings: InitializeWeaponToShoot.weaponConfigurationSettings is not set");
            else if (s && !s->bulletModel)
                report.ErrorInTemplate(*root, "gun \"" + gun->gameObject()->name() + "\" fires nothing: its settings \"" +
                                                  s->name() + "\" name no bulletModel");
        }
        // The initializer must be on the same object as the shooter; one on a parent or child does
        // not count.
        for (BulletShootHandler* shooter : root->GetComponentsInChildren<BulletShootHandler>(true))
            if (!shooter->gameObject()->GetComponent<InitializeWeaponToShoot>())
                report.ErrorInTemplate(*root, "gun \"" + shooter->gameObject()->name() +
                                                  "\" has a BulletShootHandler but no InitializeWeaponToShoot to give it settings");
    }
}

// The reported entry number starts at 0 and equals the gun's id, so "entry 3" is the gun with id
// 3. Only the template's root is searched for the initializer, because SpawnWinGun looks for it on
// the root of the gun it creates.
void checkWeaponLists(sk::World& world, sk::ContentReport& report) {
    for (WeaponList* list : world.assets().FindAll<WeaponList>())
        for (size_t i = 0; i < list->weapons.size(); ++i) {
            const sk::GameObject* gun = list->weapons[i].get();
            const std::string entry = "weapon list \"" + list->name() + "\" entry " + std::to_string(i);
            if (!gun) report.Error(*list, entry + " names no gun template");
            else if (!gun->GetComponent<InitializeWeaponToShoot>())
                report.Error(*list, entry + " (\"" + report.TemplatePath(*gun) + "\") is not a gun: its root has no InitializeWeaponToShoot");
        }
}

// Initializing this constant is what registers the check, so nothing has to call it by name. Its
// value comes from the registration and does not tell whether the content passed.
[[maybe_unused]] const bool kGunsChecked = sk::RegisterContentCheck("guns", [](sk::World& w, sk::ContentReport& r) {
    checkGunTemplates(w, r);
    checkWeaponLists(w, r);
});

}  // namespace
}  // namespace game
