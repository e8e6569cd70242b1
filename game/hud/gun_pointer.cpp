/*
 * Decides each frame whether the player is armed, sets the hint's words from that, and when
 * unarmed places the arrow between the fighter and the nearest free gun. The search runs in world
 * space, while the arrow's place and angle are worked out from the two points as projected on the
 * screen.
 */
#include "game/hud/gun_pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_attach_handler.h"

namespace game {

SK_REFLECT(GunPointer) { SK_FIELDS(hand, body, arrow, distance, hint, unarmedHint, armedHint); }

sk::GameObject* GunPointer::nearestFreeGun() const {
    if (!body) return nullptr;
    sk::GameObject* best = nullptr;
    float bestDistance = 0;
    for (InitializeWeaponToShoot* gun : world().FindObjectsOfType<InitializeWeaponToShoot>()) {
        if (!gun->lyingFree()) continue;
        const float d = glm::length(gun->transform()->position() - body->position());
        // The first free gun is taken whatever its distance, so the starting 0 is never compared;
        // on a tie the earlier one stays.
        if (!best || d < bestDistance) {
            best = gun->gameObject();
            bestDistance = d;
        }
    }
    return best;
}

bool GunPointer::pointing() const { return arrow && arrow->activeSelf(); }

void GunPointer::LateUpdate() {
    if (!camera_) camera_ = sk::Camera::main();
    // A missing hand counts as armed, which hides the arrow, and so does a gun still waiting to be
    // attached.
    const bool armed = !hand || hand->weaponAttached() || hand->pendingAttach();
    if (hint) {
        const std::string& words = armed ? armedHint : unarmedHint;
        // Empty words leave the text as it is.
        if (!words.empty() && hint->text != words) hint->text = words;
    }
    sk::GameObject* gun = armed ? nullptr : nearestFreeGun();
    const bool show = gun && camera_ && body;
    if (arrow && arrow->activeSelf() != show) arrow->SetActive(show);
    if (!show) return;
    const sk::Vector3 from = camera_->WorldToScreenPoint(body->position());
    const sk::Vector3 to = camera_->WorldToScreenPoint(gun->transform()->position());
    sk::Vector2 d(to.x - from.x, to.y - from.y);
    const float apart = glm::length(d);
    // When both points fall together there is no direction to divide out, so the arrow points up.
    d = apart < 1e-3f ? sk::Vector2(0, 1) : d / apart;
    const sk::Canvas* canvas = GetComponentInParent<sk::Canvas>();
    // Halfway to a gun nearer than that, so the arrow never sits on the gun it points at.
    const float reach = std::min(distance * (canvas ? canvas->scaleFactor() : 1.0f), apart * 0.5f);
    // With a distance of 150 at scale 1, a gun 400 pixels away puts the arrow 150 out, one 200
    // away puts it 100 out.
    arrow->transform()->setPosition({from.x + d.x * reach, from.y + d.y * reach, 0});
    // The angle is measured from straight up, so a gun directly to the right gives -90 degrees and
    // one to the left 90.
    arrow->transform()->setRotation(sk::QuaternionFromEuler({0, 0, glm::degrees(std::atan2(-d.x, d.y))}));
}

}  // namespace game
