#pragma once
// A UI canvas drawn over the world, and the UI system that lays canvases out, draws them and
// hands pointers to their elements. A canvas scales its reference resolution to the screen,
// matching width, height or a blend of both; under it, world units are screen pixels.
#include <cstdint>
#include <map>
#include <utility>
#include <memory>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/registry.h"
#include "engine/ui/pointer_events.h"

namespace sk {

class Button;
class Graphic;
class KeyboardFocus;
class OverlayPainter;
class RectTransform;

class Canvas : public Component {
    SK_OBJECT(Canvas, Component)
public:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    static float ScaleFor(Vector2 screen, Vector2 reference, float match);
    // Places the canvas over the screen and lays out everything under it.
    void Layout();

    void OnParticipationChanged(bool participating) override;
};

class UiSystem : public EngineSystem {
public:
    static UiSystem* Install(World& world);
    static UiSystem* Find(World& world) { return world.GetSystem<UiSystem>(); }
    explicit UiSystem(World& world);
    ~UiSystem() override;

    Registry<Canvas>& canvases() { return canvases_; }
    // Every button press in the world, after the button's own responses (the buttons' sounds).
    CallbackList<const Button&> buttonClicked;
    // Lays out every canvas: once a frame (at its end, or with a renderer that draws, just
    // before the canvases are painted), and on every call; a pass with nothing changed since the
    // last one (RectTransform::changes, parents, canvases, screen) is skipped, in every mode.
    void LayoutAll();
    // Lays out, then paints the canvases.
    void Paint(OverlayPainter& painter);
    // Layout passes done so far (skipped ones not counted).
    uint64_t layoutPasses() const { return layoutPasses_; }
    // Screen pixels per reference unit of the first canvas (1 without one).
    float scale();

    // The topmost raycast target under the screen point, or null.
    Graphic* Raycast(const Vector2& screen);
    // Pointer routing, in screen pixels; true when the UI took the pointer.
    bool PointerDown(int64_t id, const Vector2& position);
    void PointerMove(int64_t id, const Vector2& position);
    void PointerUp(int64_t id, const Vector2& position);
    void PointerHover(const Vector2& position);
    bool IsPointerCaptured(int64_t id) const { return captures_.count(id) > 0; }
    // Tab, Enter, Space, Escape and the arrows for the buttons.
    KeyboardFocus& keyboard() { return *keyboard_; }
    // The root canvases that draw, bottom first.
    std::vector<Canvas*> drawnCanvases() { return sortedCanvases(); }

    SystemOrder order() const override { return SystemOrder::UI; }
    void BeginFrame() override;
    void EndFrame() override;

private:
    struct Capture {
        Ref<GameObject> pressed;
        Ref<Component> down, drag, up;
        PointerEventData data;
    };
    std::vector<Canvas*> sortedCanvases();
    void hookRenderer();

    World& world_;
    Registry<Canvas> canvases_;
    std::map<int64_t, Capture> captures_;
    Ref<Component> hovered_;
    std::unique_ptr<KeyboardFocus> keyboard_;
    Connection overlayHook_;  // the renderer's overlay pass paints the canvases while held
    bool hooked_ = false;
    bool layoutDue_ = false;  // this frame's layout is left to the paint
    uint64_t layoutPasses_ = 0;
    struct LayoutInputs {
        uint64_t rectChanges = 0, parentChanges = 0;
        Vector2 screen{0, 0};
        std::vector<std::pair<const Canvas*, float>> canvases;  // root canvases drawn, with their scale
        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs lastLayout_;
    bool laidOut_ = false;
};

}  // namespace sk
