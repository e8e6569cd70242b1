/*
 * Moves a strip with the pointer and, on release, picks a resting position that Update then eases
 * towards. A press sets dragging_ and cancels easing_, a release does the reverse, and GoToPage
 * starts easing without any pointer. While dragging, Update only measures velocity_, which the
 * release uses to tell a flick from a slow drop.
 */
#include "engine/ui/snap_scroll_strip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace sk {

RectTransform* SnapScrollStrip::strip() {
    if (RectTransform* c = content.get()) return c;
    return GetComponent<RectTransform>();
}

float SnapScrollStrip::clampPosition(float x) const {
    return std::clamp(x, std::min(minPosition, maxPosition), std::max(minPosition, maxPosition));
}

// With maxPosition 0 and snapInterval 1080, x -1500 is 1.39 pages along, rounds to page 1 and
// gives -1080. The result is clamped again because a page may lie beyond the range.
float SnapScrollStrip::snapped(float x) const {
    if (snapInterval <= 0) return clampPosition(x);
    // Pages count from the maximum position leftwards.
    const float page = std::round((maxPosition - x) / snapInterval);
    return clampPosition(maxPosition - page * snapInterval);
}

float SnapScrollStrip::position() {
    RectTransform* s = strip();
    return s ? s->anchoredPosition().x : 0;
}

void SnapScrollStrip::setPosition(float x) {
    if (RectTransform* s = strip()) s->setAnchoredPosition({x, s->anchoredPosition().y});
}

int SnapScrollStrip::currentPage() {
    if (snapInterval <= 0) return 0;
    // Rounded again because the end of the range need not fall on a page: with maxPosition 0,
    // minPosition -2000 and interval 1080, the end is 1.85 intervals along and counts as page 2.
    return static_cast<int>(std::lround((maxPosition - snapped(position())) / snapInterval));
}

void SnapScrollStrip::GoToPage(int page) {
    // Only the goal is set here, and a page outside the range ends at the nearer limit; Update
    // does the moving.
    target_ = snapped(maxPosition - page * snapInterval);
    easing_ = true;
}

void SnapScrollStrip::OnPointerDown(const PointerEventData&) {
    dragging_ = true;
    easing_ = false;
    velocity_ = 0;
    // The first velocity is measured from here, not from where an earlier drag ended.
    lastPosition_ = position();
}

void SnapScrollStrip::OnDrag(const PointerEventData& e) {
    RectTransform* s = strip();
    if (!s) return;
    // Screen pixels to the strip's parent units.
    const Transform* parent = s->transform()->parent();
    // Anchored positions are in the parent's units, so under a scale of 2 a drag of 30 pixels
    // moves the strip by 15.
    const float unit = parent ? parent->lossyScale().x : 1;
    const float dx = unit != 0 ? e.delta.x / unit : e.delta.x;
    setPosition(clampPosition(position() + dx));
}

void SnapScrollStrip::OnPointerUp(const PointerEventData&) {
    dragging_ = false;
    const float x = position();
    const float dt = Time::deltaTime();
    // Covers movement since the last Update. If there was none, the velocity Update measured last
    // is kept.
    if (dt > 0 && x != lastPosition_) velocity_ = (x - lastPosition_) / dt;
    float goal = snapped(x);
    if (std::abs(velocity_) >= flickSpeed && snapInterval > 0) {
        // A flick turns at least one page in its direction from where the drag started to lean.
        const float step = velocity_ > 0 ? snapInterval : -snapInterval;
        // Looking half a page ahead makes the rounding favour the flick: at -300 with maxPosition
        // 0 and interval 1080, a leftward flick looks at -840 and picks -1080, where a plain
        // release would return to 0. At the end of the range next equals x, so the nearest page
        // stands.
        const float next = snapped(x + step * 0.5f);
        if ((next - x) * step > 0) goal = next;
    }
    target_ = goal;
    easing_ = true;
}

void SnapScrollStrip::Update() {
    if (dragging_) {
        // Measured per frame, so a finger that stopped before lifting does not flick.
        const float dt = Time::deltaTime();
        const float x = position();
        if (dt > 0) velocity_ = (x - lastPosition_) / dt;
        lastPosition_ = x;
        return;
    }
    if (!easing_) return;
    const float x = position();
    // The exponential makes the easing independent of frame rate: at snapSpeed 12 and 1/60 s, k is
    // about 0.18, and two half-length frames cover the same distance as one.
    const float k = 1 - std::exp(-snapSpeed * Time::deltaTime());
    float next = x + (target_ - x) * k;
    // Exponential steps only approach the target, so the last half unit is jumped to end the
    // easing.
    if (std::abs(target_ - next) < 0.5f) {
        next = target_;
        easing_ = false;
    }
    setPosition(next);
    const int page = currentPage();
    // Pages passed on the way are not reported, nor is settling back on the same page.
    if (!easing_ && page != lastPage_) {
        lastPage_ = page;
        pageChanged.Invoke(page);
    }
}

bool SnapScrollStrip::ClipRect(Vector2& min, Vector2& max) const {
    // If the content is this same object, the window would move with the strip, so there is
    // nothing to clip.
    if (!clip || !content || content.get()->gameObject() == gameObject()) return false;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return false;
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // The window is the upright box around all four corners, so a rotated strip gets its bounding
    // box.
    min = max = Vector2(c[0]);
    for (const Vector3& p : c) {
        min = glm::min(min, Vector2(p));
        max = glm::max(max, Vector2(p));
    }
    return true;
}

SK_REFLECT(SnapScrollStrip) {
    SK_FIELDS(content, snapInterval, minPosition, maxPosition, snapSpeed, flickSpeed, clip);
    SK_METHODS(GoToPage);
}

}  // namespace sk
