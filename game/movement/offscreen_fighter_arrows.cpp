/*
 * LateUpdate projects each listed fighter's body into the view, and EdgePlacement decides whether
 * it needs an arrow and where. The fighter list is renewed on a timer, while positions are read
 * every frame. Arrows form a pool filled from the front and not tied to a fighter, so position and
 * rotation are rewritten on each use.
 */
#include "game/movement/offscreen_fighter_arrows.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace game {

SK_REFLECT(OffscreenFighterArrows) {
    SK_FIELDS(arrowTemplate, margin, refreshInterval, forThePlayer);
}

bool OffscreenFighterArrows::EdgePlacement(sk::Vector3 vp, sk::Vector2 screen, float margin, sk::Vector2& at,
                                           sk::Vector2& direction) {
    // Behind the camera the projection mirrors; flip it back so the arrow points the right way.
    const bool behind = vp.z < 0;
    // A point behind at (0.8, 0.5) becomes (0.2, 0.5), so its arrow goes left. It still counts as
    // outside, even though the flipped point lies within 0..1.
    if (behind) vp = {1 - vp.x, 1 - vp.y, -vp.z};
    const bool inside = !behind && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1;
    if (inside) return false;
    const sk::Vector2 centre = screen * 0.5f;
    sk::Vector2 d = sk::Vector2(vp.x, vp.y) * screen - centre;
    // A point straight behind the camera has no direction to normalize, so it gets a downward
    // arrow.
    if (glm::length(d) < 1e-4f) d = {0, -1};
    direction = glm::normalize(d);
    // At least one pixel, so a margin wider than half the screen cannot turn the frame inside out.
    const sk::Vector2 half = glm::max(centre - sk::Vector2(margin), sk::Vector2(1));
    // Scale the direction out until it meets the inset frame.
    const float sx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e9f;
    const float sy = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e9f;
    // The nearer edge wins: on 1920 by 1080 with margin 48, direction (0.6, 0.8) gives 1520 and
    // 615, so the arrow sits at about (1329, 1032).
    at = centre + direction * std::min(sx, sy);
    return true;
}

void OffscreenFighterArrows::refresh() {
    fighters_.clear();
    for (ITarget* t : world().FindObjectsOfType<ITarget>())
        if (t->PlayerOrAi() == forThePlayer) fighters_.emplace_back(t);
}

int OffscreenFighterArrows::shownCount() const {
    int n = 0;
    for (const auto& a : arrows_)
        if (a && a->activeSelf()) ++n;
    return n;
}

void OffscreenFighterArrows::LateUpdate() {
    if (!camera_) camera_ = sk::Camera::main();
    if (sk::Time::time() >= nextRefresh_) {
        refresh();
        nextRefresh_ = sk::Time::time() + refreshInterval;
    }
    size_t used = 0;
    if (camera_ && arrowTemplate) {
        const sk::Vector2 screen(camera_->pixelWidth(), camera_->pixelHeight());
        for (const auto& ref : fighters_) {
            ITarget* f = ref.get();
            sk::Transform* body = f ? f->GetMyBodyTarget() : nullptr;
            // Fighters that die or vanish between refreshes are still listed, so they are dropped
            // here.
            if (!body || f->Dead()) continue;
            sk::Vector2 at, dir;
            if (!EdgePlacement(camera_->WorldToViewportPoint(body->position()), screen, margin, at, dir)) continue;
            // Grows the pool, or refills a slot whose arrow was destroyed.
            if (used == arrows_.size() || !arrows_[used]) {
                sk::GameObject* a = world().Instantiate(arrowTemplate.get(), transform());
                if (used == arrows_.size()) arrows_.emplace_back(a);
                else arrows_[used] = a;
            }
            sk::GameObject* a = arrows_[used++].get();
            a->SetActive(true);
            a->transform()->setPosition({at.x, at.y, 0});
            // Zero degrees points up; a direction of (1, 0) gives -90, a clockwise turn to the
            // right.
            a->transform()->setRotation(sk::QuaternionFromEuler({0, 0, glm::degrees(std::atan2(-dir.x, dir.y))}));
        }
    }
    // With no camera or template, used stays 0 and every arrow is hidden.
    for (size_t i = used; i < arrows_.size(); ++i)
        if (arrows_[i] && arrows_[i]->activeSelf()) arrows_[i]->SetActive(false);
}

}  // namespace game
