/*
 * Makes one bar per AddMyTracker call, binds it to the caller's health value and, in follow mode,
 * keeps it over the fighter's body. Each bar first gets a place in the column from the running
 * count; with followFighters on it is also recorded in follows_, the list LateUpdate walks. There
 * the column place is overwritten with a screen position as soon as a main camera is found.
 */
#include "game/hud/add_health_bar.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/health_handler.h"
#include "game/core/contracts.h"
#include "game/hud/write_ui_scriptable.h"

namespace game {

SK_REFLECT(AddHealthBar) {
    SK_FIELDS(healthBar, downwardSpacer, followFighters, followOffset);
    SK_METHODS(AddMyTracker);
}

namespace {

// The fighter whose health component made this tracker.
HealthHandler* FighterOwning(const FloatValue* tracker) {
    // Matches by the address of the value, not its number, so two fighters with equal health are
    // never mixed up.
    for (HealthHandler* h : sk::World::Current().FindObjectsOfType<HealthHandler>())
        if (h->healthTracker() == tracker) return h;
    return nullptr;
}

// Prefers the body target, and falls back to the handler's own transform when there is no target
// or it names no body.
sk::Transform* BodyOf(HealthHandler* h) {
    if (!h) return nullptr;
    if (auto* target = h->GetComponent<ITarget>())
        if (sk::Transform* body = target->GetMyBodyTarget()) return body;
    return h->transform();
}

}  // namespace

void AddHealthBar::AddMyTracker(FloatValue* healthValue, sk::Color myColor) {
    if (!healthBar) return;
    startPos_ = GetComponent<sk::RectTransform>();
    sk::World& world = sk::World::Current();
    sk::GameObject* bar = world.Instantiate(healthBar.get(), transform());
    bar->SetActive(true);
    // With a spacer of 40 the bars sit at 0, -40, -80 and so on. The counter goes up only after a
    // bar is made.
    bar->transform()->setLocalPosition({0, -downwardSpacer * static_cast<float>(healthBarCounter_), 0});
    bar->transform()->setLocalRotation(sk::Quaternion(1, 0, 0, 0));
    if (auto* writer = bar->GetComponentInChildren<WriteUIScriptable>(true)) {
        writer->useInt = false;
        if (writer->fillImage) writer->fillImage->color = myColor;
        // Colour and binding are filled in before SetMeUp, so it finds this fighter's value in
        // place rather than the template's.
        writer->floatValue.UseConstant = false;
        writer->floatValue.Variable = healthValue;
        writer->SetMeUp();
    }
    bars_.emplace_back(bar);
    if (followFighters) {
        HealthHandler* fighter = FighterOwning(healthValue);
        // If no fighter owns the value, body is null and LateUpdate hides the bar.
        follows_.push_back({bar, BodyOf(fighter), fighter});
    }
    ++healthBarCounter_;
}

void AddHealthBar::LateUpdate() {
    if (follows_.empty()) return;
    if (!camera_) camera_ = sk::Camera::main();
    if (!camera_) return;
    for (Follow& f : follows_) {
        if (!f.bar) continue;
        // The fighter is gone or down (its ragdoll lies about): its bar goes with it.
        if (!f.body || (f.fighter && f.fighter->Dead())) {
            // Nothing in this loop shows a bar again once it is hidden.
            f.bar->SetActive(false);
            continue;
        }
        const sk::Vector3 s = camera_->WorldToScreenPoint(f.body->position() + followOffset);
        f.bar->transform()->setPosition({s.x, s.y, 0});
    }
}

}  // namespace game
