/*
 * Lays out, draws and routes input for the object trees under root canvases. LayoutAll resolves
 * rectangles when something they depend on has changed; Paint and Raycast then make the same
 * clipped walk in the same order, so what is drawn on top is also what gets touched. A press
 * stores a capture under its pointer id, and later moves and the release go to the handlers found
 * at that moment, wherever the pointer has gone. When a renderer is going to draw, EndFrame leaves
 * the layout to Paint.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/snap_scroll_strip.h"

namespace sk {

namespace {

Vector2 screenOf(World& world) {
    if (RenderSystem* rs = RenderSystem::Find(world))
        return {static_cast<float>(rs->screenWidth()), static_cast<float>(rs->screenHeight())};
    return {540, 960};
}

bool isRootCanvas(const Canvas* c) {
    // The search starts at the parent, so a canvas never counts as its own ancestor. A canvas
    // nested at any depth is not a root and is laid out and drawn as part of the one above it.
    for (Transform* p = c->transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

// Parents before children, siblings in order: the drawing order, topmost last.
template <class F>
void walk(Transform* t, F&& visit) {
    if (!t->gameObject()->activeInHierarchy()) return;
    visit(t->gameObject());
    for (Transform* child : t->children()) walk(child, visit);
}

// The screen window that clips an object's drawing and touches: the intersection of the clips
// of the strips above it (and its own).
struct Clip {
    bool on = false;
    Vector2 min{0, 0}, max{0, 0};
    bool Contains(const Vector2& p) const { return !on || (p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y); }
};

Clip clipOf(GameObject* o, Clip clip) {
    if (auto* strip = o->GetComponent<SnapScrollStrip>(); strip && strip->isActiveAndEnabled()) {
        Vector2 mn, mx;
        if (strip->ClipRect(mn, mx)) {
            if (clip.on) {
                clip.min = glm::max(clip.min, mn);
                // Windows that do not overlap collapse to zero size instead of turning inside out.
                // With an outer x range of 0 to 100 and a strip at 200 to 300, min becomes 200 and
                // max is raised from 100 to 200.
                clip.max = glm::max(glm::min(clip.max, mx), clip.min);
            } else {
                clip = {true, mn, mx};
            }
        }
    }
    return clip;
}

// Like walk, but carries the clip downwards and skips hidden groups with everything below them.
// Layout uses walk, so a hidden group still gets its rectangles.
template <class F>
void walkClipped(Transform* t, const Clip& outer, F&& visit) {
    GameObject* o = t->gameObject();
    if (!o->activeInHierarchy()) return;
    // A hidden group is neither drawn nor touched (nor reached with the keys: they ask the raycast).
    if (const auto* group = o->GetComponent<CanvasGroup>(); group && !group->shows()) return;
    // The object itself is visited with the clip from above; a strip's own window applies only to
    // its children.
    visit(o, outer);
    const Clip inner = clipOf(o, outer);
    for (Transform* child : t->children()) walkClipped(child, inner, visit);
}

// Finds the nearest active handler, from the object up through its ancestors, so a label inside a
// button leads to the button. A disabled handler does not end the search.
template <class I>
I* handlerOn(GameObject* o) {
    for (GameObject* g = o; g;) {
        for (auto& c : g->components())
            if (auto* h = dynamic_cast<I*>(c.get()); h && c->isActiveAndEnabled()) return h;
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
    return nullptr;
}

template <class I>
Component* asComponent(I* h) {
    // A cross-cast from the interface to the component that implements it; null stays null.
    // Captures hold components because their active and destroyed states can be checked later.
    return dynamic_cast<Component*>(h);
}

}  // namespace

// Blends the width and height ratios on a logarithmic scale, so halving and doubling weigh the
// same. A 1080x960 screen against 1080x1920 gives logs 0 and -1; a match of 0.5 yields 2^-0.5,
// about 0.71. Sizes of zero or less give 1, which keeps the logarithm and Layout's division by the
// scale valid.
float Canvas::ScaleFor(Vector2 screen, Vector2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logW = std::log2(screen.x / reference.x), logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * std::clamp(match, 0.0f, 1.0f));
}

float Canvas::scaleFactor() const { return ScaleFor(screenOf(world()), referenceResolution, matchWidthOrHeight); }

void Canvas::Layout() {
    if (isRootCanvas(this)) {
        const Vector2 screen = screenOf(world());
        const float s = scaleFactor();
        Transform* t = transform();
        // Only a canvas without a parent is centred and scaled; a root canvas below plain objects
        // keeps the transform it was given.
        if (!t->parent()) {
            t->setPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
            t->setLocalScale({s, s, 1});
            t->setRotation(Quaternion(1, 0, 0, 0));
        }
        RectTransform* rt = GetComponent<RectTransform>();
        if (!rt) rt = gameObject()->AddComponent<RectTransform>();
        if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->setPivot({0.5f, 0.5f});
        // The size is in canvas units: a 540x960 screen at scale 0.5 gives 1080x1920, which covers
        // the screen again once scaled.
        if (rt->sizeDelta() != screen / s) rt->setSizeDelta(screen / s);
    }
    walk(transform(), [](GameObject* o) {
        if (RectTransform* rt = o->GetComponent<RectTransform>()) rt->Apply();
    });
}

void Canvas::OnParticipationChanged(bool participating) {
    if (UiSystem* ui = UiSystem::Find(world())) ui->canvases().Set(this, participating);
}

SK_REFLECT(Canvas) {
    SK_FIELDS(referenceResolution, matchWidthOrHeight, sortingOrder);
}

UiSystem* UiSystem::Install(World& world) {
    UiSystem* ui = world.AddSystem(std::make_unique<UiSystem>(world));
    // Canvases enabled before this system existed found no system to register with in
    // OnParticipationChanged, so they are gathered here.
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) ui->canvases_.Set(c, true);
    ui->hookRenderer();
    return ui;
}

UiSystem::UiSystem(World& world) : world_(world), keyboard_(std::make_unique<KeyboardFocus>(*this)) {}
UiSystem::~UiSystem() = default;

// Tried at install and again at every frame start, because the renderer may be added later;
// hooked_ keeps the overlay from being added twice.
void UiSystem::hookRenderer() {
    if (hooked_) return;
    if (RenderSystem* rs = RenderSystem::Find(world_)) {
        overlayHook_ = rs->overlays().Add([this](OverlayPainter& p) { Paint(p); });
        hooked_ = true;
    }
}

std::vector<Canvas*> UiSystem::sortedCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_.Live())
        if (c->isActiveAndEnabled() && isRootCanvas(c)) out.push_back(c);
    // Stable, so canvases with equal sortingOrder keep their order from one call to the next and
    // do not swap places in drawing or touch.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

float UiSystem::scale() {
    for (Canvas* c : sortedCanvases()) return c->scaleFactor();
    return Canvas::ScaleFor(screenOf(world_), {1080, 1920}, 0.5f);
}

void UiSystem::LayoutAll() {
    // The layout of the last pass still holds while nothing it reads has changed: no element's
    // rectangle, no parent, the same canvases over the same screen.
    LayoutInputs now{RectTransform::changes(), Transform::parentChanges(), screenOf(world_), {}};
    const std::vector<Canvas*> canvases = sortedCanvases();
    // The scale is compared too, so a new reference resolution or match redoes the layout even
    // when no rectangle has changed.
    for (Canvas* c : canvases) now.canvases.push_back({c, c->scaleFactor()});
    if (laidOut_ && now == lastLayout_) return;
    ++layoutPasses_;
    for (Canvas* c : canvases) c->Layout();
    // What the pass itself set (a root canvas's size) is part of the layout it made.
    now.rectChanges = RectTransform::changes();
    // Without reading both counters again, the pass's own changes would look new on the next call
    // and force another pass.
    now.parentChanges = Transform::parentChanges();
    lastLayout_ = std::move(now);
    laidOut_ = true;
}

void UiSystem::BeginFrame() { hookRenderer(); }

void UiSystem::EndFrame() {
    // A renderer that draws this frame paints the canvases right after; the layout waits for
    // it, so it is done once and sees everything that changed up to the drawing.
    // (Still due from the last frame: that frame was not drawn after all, so lay out here.)
    RenderSystem* rs = hooked_ ? RenderSystem::Find(world_) : nullptr;
    // If the last frame's layout was never painted, layoutDue_ is still set, so this frame falls
    // through and lays out itself. Without a GPU that happens every frame.
    if (rs && rs->hasGpu() && !layoutDue_) {
        layoutDue_ = true;
        return;
    }
    layoutDue_ = false;
    LayoutAll();
    keyboard_->Refresh();
}

void UiSystem::Paint(OverlayPainter& painter) {
    // Costs little when nothing has changed, and covers a paint that comes without a deferred
    // layout.
    LayoutAll();
    if (layoutDue_) {
        layoutDue_ = false;
        keyboard_->Refresh();  // the focus follows the buttons where they now are
    }
    struct Clipping : OverlayPainter {
        OverlayPainter& inner;
        Clip clip;
        explicit Clipping(OverlayPainter& p) : inner(p) {}
        void DrawQuad(const OverlayQuad& q) override {
            // Outside any strip the quad passes through untouched; inside one, a copy carries the
            // window, so graphics need not know about clipping.
            if (!clip.on) return inner.DrawQuad(q);
            OverlayQuad c = q;
            c.clipped = true;
            c.clipMin = clip.min;
            c.clipMax = clip.max;
            inner.DrawQuad(c);
        }
    } clipping(painter);
    for (Canvas* c : sortedCanvases())
        walkClipped(c->transform(), Clip{}, [&](GameObject* o, const Clip& clip) {
            clipping.clip = clip;
            for (auto& comp : o->components())
                if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->isActiveAndEnabled()) g->Paint(clipping);
        });
    // Drawn last and through the bare painter, so it lies above every canvas and no strip clips
    // it.
    keyboard_->Paint(painter);
}

Graphic* UiSystem::Raycast(const Vector2& screen) {
    Graphic* top = nullptr;
    for (Canvas* c : sortedCanvases())
        walkClipped(c->transform(), Clip{}, [&](GameObject* o, const Clip& clip) {
            if (!clip.Contains(screen)) return;
            for (auto& comp : o->components()) {
                auto* g = dynamic_cast<Graphic*>(comp.get());
                if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
                RectTransform* rt = g->rectTransform();
                // No early exit: the walk runs from bottom to top, so the last hit is the topmost
                // graphic.
                if (rt && rt->ContainsScreenPoint(screen)) top = g;
            }
        });
    return top;
}

bool UiSystem::PointerDown(int64_t id, const Vector2& position) {
    Graphic* hit = Raycast(position);
    // False tells the caller that the press missed the UI. A graphic that is hit takes the press
    // even when nothing above it handles it.
    if (!hit) return false;
    Capture cap;
    cap.pressed = hit->gameObject();
    cap.data = {id, position, {0, 0}, position};
    GameObject* o = hit->gameObject();
    IPointerDownHandler* down = handlerOn<IPointerDownHandler>(o);
    IDragHandler* drag = handlerOn<IDragHandler>(o);
    IPointerUpHandler* up = handlerOn<IPointerUpHandler>(o);
    cap.down = asComponent(down);
    cap.drag = asComponent(drag);
    cap.up = asComponent(up);
    // Stored before the handler runs, so the capture is already in place for whatever the handler
    // sets off.
    captures_[id] = cap;
    if (down) down->OnPointerDown(cap.data);
    return true;
}

void UiSystem::PointerMove(int64_t id, const Vector2& position) {
    auto it = captures_.find(id);
    if (it == captures_.end()) return;
    Capture& cap = it->second;
    cap.data.delta = position - cap.data.position;
    cap.data.position = position;
    if (cap.data.delta == Vector2(0, 0)) return;
    if (Component* c = cap.drag.get(); c && c->isActiveAndEnabled() && !c->destroyRequested())
        if (auto* h = dynamic_cast<IDragHandler*>(c)) h->OnDrag(cap.data);
}

void UiSystem::PointerUp(int64_t id, const Vector2& position) {
    auto it = captures_.find(id);
    if (it == captures_.end()) return;
    // Delivers the last stretch of movement as a drag before the release; nothing is sent if the
    // pointer has not moved.
    PointerMove(id, position);
    // Copied and erased before any handler is called, so the release works on its own data and the
    // id is free again.
    Capture cap = it->second;
    captures_.erase(id);
    // Something hidden or dying while held hears nothing more.
    if (Component* c = cap.up.get(); c && c->isActiveAndEnabled() && !c->destroyRequested())
        if (auto* h = dynamic_cast<IPointerUpHandler*>(c)) h->OnPointerUp(cap.data);
    // A click needs the release over what was pressed (or one of its children).
    GameObject* pressed = cap.pressed.get();
    if (pressed && (pressed->destroyRequested() || !pressed->activeInHierarchy())) return;
    Graphic* over = Raycast(position);
    if (!pressed || !over || !over->transform()->IsChildOf(pressed->transform())) return;
    if (auto* click = handlerOn<IPointerClickHandler>(pressed)) click->OnPointerClick(cap.data);
}

void UiSystem::PointerHover(const Vector2& position) {
    Graphic* over = Raycast(position);
    IPointerEnterHandler* now = over ? handlerOn<IPointerEnterHandler>(over->gameObject()) : nullptr;
    Component* nowComponent = asComponent(now);
    // Moving within the same handler, even across its child graphics, sends nothing. On a change
    // the old one hears its exit before the new one hears its enter.
    if (nowComponent == hovered_.get()) return;
    PointerEventData e;
    e.position = position;
    if (Component* old = hovered_.get())
        if (auto* h = dynamic_cast<IPointerEnterHandler*>(old)) h->OnPointerExit(e);
    hovered_ = nowComponent;
    if (now) now->OnPointerEnter(e);
}

}  // namespace sk
