/*
 * Each sample looks up the player's fighter until it is found, then tests its body against the
 * main camera's viewport and its hand against the guns in the scene. Samples taken before the
 * fighter is found count for nothing. The totals only grow, so a new round needs a new watch.
 */
#include "game/host/player_watch.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/core/contracts.h"
#include "game/host/content_names.h"

namespace host {

bool PlayerWatch::find(sk::World& world) {
    if (body_) return true;
    sk::GameObject* player = world.FindWithTag(names::kPlayerTag);
    if (!player) return false;
    auto* target = player->GetComponent<game::ITarget>();
    body_ = target && target->GetMyBodyTarget() ? target->GetMyBodyTarget() : player->transform();
    hand_ = player->GetComponentInChildren<game::WeaponAttachHandler>();
    return true;
}

void PlayerWatch::Sample(sk::World& world, double seconds) {
    if (!find(world)) return;
    // Off the screen: its body outside the main camera's view (or behind it).
    if (const sk::Camera* camera = sk::Camera::main()) {
        const sk::Vector3 v = camera->WorldToViewportPoint(body_->position());
        if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) offScreen_ += seconds;
    }
    // A fighter without a hand component counts as armed, and so does one whose gun is still being
    // attached.
    const bool armed = !hand_ || hand_->weaponAttached() || hand_->pendingAttach();
    bool gunLies = false;
    if (!armed)
        for (const game::InitializeWeaponToShoot* gun : world.FindObjectsOfType<game::InitializeWeaponToShoot>())
            if (gun->lyingFree()) {
                gunLies = true;
                break;
            }
    // Unarmed frames of 0.2 and 0.3 seconds, then an armed one, leave unarmed_ at 0 and the
    // longest at 0.5.
    unarmed_ = gunLies ? unarmed_ + seconds : 0;
    longestUnarmed_ = std::max(longestUnarmed_, unarmed_);
}

}  // namespace host
