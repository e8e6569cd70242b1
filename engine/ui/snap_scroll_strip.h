#pragma once
// A horizontal strip of pages dragged by a finger; on release it eases to the nearest page
// (or the next one in the direction of a quick flick). Positions are the content's anchored
// x, between minPosition and maxPosition, with pages every snapInterval. With a separate
// content strip, the strip's own rectangle is the window onto it: what lies outside is neither
// drawn nor touched (clip).
#include "engine/core/callback_list.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace sk {

class SnapScrollStrip : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    SK_OBJECT(SnapScrollStrip, Component)
public:
    Ref<RectTransform> content;  // the strip that moves; its own rectangle when unset
    float snapInterval = 1080;
    float minPosition = 0;
    float maxPosition = 0;
    float snapSpeed = 12;     // easing rate, per second
    float flickSpeed = 1500;  // canvas units per second that turn a release into a page turn
    bool clip = true;

    // True when this strip clips what is under it, with its window in screen pixels.
    bool ClipRect(Vector2& min, Vector2& max) const;

    float position();
    void setPosition(float x);
    int currentPage();  // 0 at maxPosition, rising leftwards
    void GoToPage(int page);
    bool isDragging() const { return dragging_; }
    bool isSettled() const { return !dragging_ && !easing_; }
    float target() const { return target_; }
    CallbackList<int> pageChanged;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void Update() override;

private:
    RectTransform* strip();
    float snapped(float x) const;
    float clampPosition(float x) const;
    bool dragging_ = false, easing_ = false;
    float target_ = 0;
    float velocity_ = 0;
    float lastPosition_ = 0;
    int lastPage_ = 0;
};

}  // namespace sk
