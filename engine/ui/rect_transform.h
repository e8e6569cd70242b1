#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle by anchors. It sits
// next to the object's Transform: layout writes the Transform's local position (in the
// parent's units), and a local position set directly moves the anchored position with it.
// Local scale and rotation are the Transform's own.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sk {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
    SK_OBJECT(RectTransform, Component)
public:
    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(const Vector2& v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(const Vector2& v);
    Vector2 pivot() const { return pivot_; }
    void setPivot(const Vector2& v);
    Vector2 anchoredPosition();
    void setAnchoredPosition(const Vector2& v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(const Vector2& v);
    // Sets the size along one axis (0 x, 1 y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // In the element's own units, relative to its pivot.
    UiRect rect() const;
    RectTransform* parentRect() const;

    // Corners in world units (screen pixels under a canvas): bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    bool ContainsScreenPoint(const Vector2& screen) const;
    bool ScreenPointToLocalPoint(const Vector2& screen, Vector2& local) const;

    // Places the Transform from the layout; the UI system calls it, parents first, on every
    // frame after a change (changes()).
    void Apply();
    // Counts what can move an element's place inside its parent: the anchors, pivot, position or
    // size of any element set, an element made or taking part again. A direct move of the
    // Transform needs no layout: the anchored position follows it.
    static uint64_t changes();

    void Awake() override;
    void OnParticipationChanged(bool participating) override;

private:
    void syncFromTransform();
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
    Vector2 written_{0, 0};
    bool hasWritten_ = false;
};

}  // namespace sk
