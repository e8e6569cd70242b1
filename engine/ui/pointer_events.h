#pragma once
// What UI components implement to take pointers. The UI system sends each pointer to the
// topmost element under it; the handler found on that element or its nearest parent gets it.
#include <cstdint>

#include "engine/core/math.h"

namespace sk {

struct PointerEventData {
    int64_t pointerId = 0;
    Vector2 position{0};       // screen pixels, bottom-left origin
    Vector2 delta{0};          // since the previous event of this pointer
    Vector2 pressPosition{0};  // where it went down
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Released over the element it went down on.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

}  // namespace sk
