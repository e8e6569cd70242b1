/*
 * Works out an element's size and place from its anchors, pivot, offset and size delta, and writes
 * the place to the Transform's local position. Sizes are not stored: rect() derives them through
 * the chain of parents on each call. The setters first take in a direct move of the Transform,
 * then store their value and call Apply, which remembers what it wrote so that a later direct move
 * can be noticed.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"

namespace sk {

namespace {
uint64_t changeCount = 0;
}  // namespace

uint64_t RectTransform::changes() { return changeCount; }

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Recurses up the parents: a parent 1080 wide, anchors 0 and 1 and a size delta of -40 give a
// width of 1040, and pivot 0.5 puts the left edge at -520.
UiRect RectTransform::rect() const {
    Vector2 size = sizeDelta_;
    if (RectTransform* parent = parentRect()) size += parent->rect().size() * (anchorMax_ - anchorMin_);
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::syncFromTransform() {
    // Until Apply has placed the element once there is no written position to compare with, so the
    // Transform's place is not taken for a move.
    if (!hasWritten_) return;
    const Vector3 local = transform()->localPosition();
    const Vector2 now{local.x, local.y};
    if (now != written_) {
        // Written at 100 and now found at 130, the element was moved by 30; adding that to the
        // offset makes Apply keep the move.
        anchoredPosition_ += now - written_;
        written_ = now;
    }
}

Vector2 RectTransform::anchoredPosition() {
    syncFromTransform();
    return anchoredPosition_;
}

void RectTransform::Apply() {
    RectTransform* parent = parentRect();
    if (!parent) return;  // a canvas root is placed by its canvas
    syncFromTransform();
    const UiRect pr = parent->rect();
    const Vector2 refMin = pr.min() + anchorMin_ * pr.size();
    const Vector2 refMax = pr.min() + anchorMax_ * pr.size();
    const Vector3 local = transform()->localPosition();
    const Vector2 reference = refMin + (refMax - refMin) * pivot_;
    const Vector2 pos = reference + anchoredPosition_;
    if (local.x != pos.x || local.y != pos.y) transform()->setLocalPosition({pos.x, pos.y, local.z});
    written_ = pos;
    hasWritten_ = true;
}

void RectTransform::Awake() {
    ++changeCount;
    Apply();
}

// Kept out of the layout while inactive: its place may be stale against its parent.
void RectTransform::OnParticipationChanged(bool participating) {
    if (participating) ++changeCount;
}

void RectTransform::setAnchorMin(const Vector2& v) {
    syncFromTransform();
    if (v != anchorMin_) ++changeCount;
    anchorMin_ = v;
    Apply();
}

void RectTransform::setAnchorMax(const Vector2& v) {
    syncFromTransform();
    if (v != anchorMax_) ++changeCount;
    anchorMax_ = v;
    Apply();
}

void RectTransform::setPivot(const Vector2& v) {
    syncFromTransform();
    if (v != pivot_) ++changeCount;
    pivot_ = v;
    Apply();
}

// Its own place only: Apply puts it there now, and its children sit relative to it.
void RectTransform::setAnchoredPosition(const Vector2& v) {
    // A pending direct move has to be taken in before the offset is replaced: left to Apply, it
    // would be added on top of v.
    syncFromTransform();
    anchoredPosition_ = v;
    Apply();
}

void RectTransform::setSizeDelta(const Vector2& v) {
    syncFromTransform();
    if (v != sizeDelta_) ++changeCount;
    sizeDelta_ = v;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const float parentSize = parentRect() ? parentRect()->rect().size()[axis] : 0;
    Vector2 d = sizeDelta_;
    // For a size of 300 in a parent of 1000 with anchors 0.25 and 0.75, the delta is 300 - 500 =
    // -200; without a parent it is the size itself.
    d[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
    setSizeDelta(d);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const UiRect r = rect();
    const Transform* t = transform();
    corners[0] = t->TransformPoint({r.x, r.y, 0});
    corners[1] = t->TransformPoint({r.x, r.y + r.height, 0});
    corners[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = t->TransformPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::ScreenPointToLocalPoint(const Vector2& screen, Vector2& local) const {
    const Vector3 p = transform()->InverseTransformPoint({screen.x, screen.y, transform()->position().z});
    // A point with no finite local place fails and leaves local unwritten, so callers test the
    // result before using it.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const {
    Vector2 local;
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

SK_REFLECT(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin_, &RectTransform::setAnchorMin);
    t.field("anchorMax", &RectTransform::anchorMax_, &RectTransform::setAnchorMax);
    t.field("pivot", &RectTransform::pivot_, &RectTransform::setPivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition_, &RectTransform::setAnchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta_, &RectTransform::setSizeDelta);
}

}  // namespace sk
