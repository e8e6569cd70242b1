/*
 * Moves a keyboard focus among buttons and presses them by key. Key is the entry point: it steps
 * the focus, starts or ends a held press, or cancels. Each of these works from a fresh walk of the
 * drawn canvases, made by reachable and narrowed by candidates to one panel in reading order.
 * Focus changes go through focus, which keeps focused_, panel_ and engaged_ in step and drops a
 * press held on another button. Refresh repairs the focus when its button leaves the list, and
 * Paint outlines it.
 */
#include "engine/ui/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace sk {

namespace {

struct Box {
    Vector2 min{0, 0}, max{0, 0};
    Vector2 centre() const { return (min + max) * 0.5f; }
    Vector2 size() const { return max - min; }
};

// Takes the smallest upright box around the four corners, so a rotated element gets its outer
// bounds. False without a rect or with no area, and callers then skip the element.
bool boxOf(const GameObject* o, Box& box) {
    const RectTransform* rt = o->GetComponent<RectTransform>();
    if (!rt) return false;
    Vector3 c[4];
    rt->GetWorldCorners(c);
    box.min = box.max = {c[0].x, c[0].y};
    for (const Vector3& p : c) {
        box.min = glm::min(box.min, Vector2(p.x, p.y));
        box.max = glm::max(box.max, Vector2(p.x, p.y));
    }
    return box.size().x > 0 && box.size().y > 0;
}

bool stopsPointers(const GameObject* o) {
    for (auto& c : o->components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled())
            return true;
    return false;
}

// A button that is not interactable still counts here; candidates filters those out, while Cancel
// needs to see them.
Button* buttonOn(const GameObject* o) {
    Button* b = o->GetComponent<Button>();
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

bool is(const std::string& key, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (key == n) return true;
    return false;
}

}  // namespace

// Walks each canvas depth first, parents before children, with one counter across the canvases in
// drawn order. A panel therefore has its number before the buttons under it look it up, and a
// higher number is drawn later. An inactive object ends the walk of its whole subtree.
std::vector<KeyboardFocus::Reachable> KeyboardFocus::reachable() {
    std::vector<Reachable> out;
    std::map<const GameObject*, int> order;
    int next = 0;
    for (Canvas* canvas : ui_.drawnCanvases()) {
        GameObject* root = canvas->gameObject();
        auto walk = [&](auto& self, Transform* t) -> void {
            GameObject* o = t->gameObject();
            if (!o->activeInHierarchy()) return;
            order[o] = next++;
            if (Button* b = buttonOn(o)) {
                // The panel: the outermost pointer-stopping element above the button.
                GameObject* panel = nullptr;
                for (Transform* p = t->parent(); p && p->gameObject() != root; p = p->parent())
                    if (stopsPointers(p->gameObject())) panel = p->gameObject();
                // Reachable when a tap on its middle would land on it (not clipped or covered).
                Box box;
                if (boxOf(o, box)) {
                    Graphic* hit = ui_.Raycast(box.centre());
                    // The hit may be a label or icon inside the button, hence the test against the
                    // button's transform and not for equality.
                    if (hit && hit->transform()->IsChildOf(t)) out.push_back({b, panel, panel ? order[panel] : -1});
                }
            }
            for (Transform* child : t->children()) self(self, child);
        };
        walk(walk, root->transform());
    }
    return out;
}

// Drops buttons that are not interactable before choosing the top panel, so a panel with none left
// gives way to one below it. The screen's own buttons, at order -1, are used only when no panel
// has a usable button. The panel output is null when the list is empty.
std::vector<Button*> KeyboardFocus::candidates(GameObject** panel) {
    std::vector<Reachable> all = reachable();
    std::erase_if(all, [](const Reachable& r) { return !r.button->interactable; });
    if (panel) *panel = nullptr;
    if (all.empty()) return {};
    const Reachable* top = &all[0];
    for (const Reachable& r : all)
        if (r.order > top->order) top = &r;
    GameObject* topPanel = top->panel;
    if (panel) *panel = topPanel;
    struct Placed {
        Button* button;
        Box box;
    };
    std::vector<Placed> placed;
    for (const Reachable& r : all) {
        Box box;
        if (r.panel == topPanel && boxOf(r.button->gameObject(), box)) placed.push_back({r.button, box});
    }
    // Reading order: rows from the top (centres within half a height of the row's first share
    // it), each row from the left.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.box.centre().y > b.box.centre().y; });
    std::vector<Button*> out;
    for (size_t i = 0; i < placed.size();) {
        size_t j = i + 1;
        // With a first centre at y 500 and a height of 80, half is 40: a centre at 470 joins the
        // row (30 < 40), one at 460 starts the next.
        const float rowY = placed[i].box.centre().y, half = placed[i].box.size().y * 0.5f;
        while (j < placed.size() && rowY - placed[j].box.centre().y < half) ++j;
        std::stable_sort(placed.begin() + static_cast<long>(i), placed.begin() + static_cast<long>(j),
                         [](const Placed& a, const Placed& b) { return a.box.centre().x < b.box.centre().x; });
        for (size_t k = i; k < j; ++k) out.push_back(placed[k].button);
        i = j;
    }
    return out;
}

std::vector<Button*> KeyboardFocus::Candidates() { return candidates(nullptr); }

Button* KeyboardFocus::focused() const { return focused_.get(); }

void KeyboardFocus::focus(Button* b, GameObject* panel) {
    if (Button* old = focused_.get(); old && old != b) old->SetFocused(false);
    // A press held on another button ends without a click, so moving away with Tab cannot trigger
    // it later.
    if (b != held_.get()) release(false);
    focused_ = b;
    panel_ = panel;
    engaged_ = b != nullptr;
    if (b) b->SetFocused(true);
}

// With no focused button in the list, a forward step starts at the first button and a backward
// step at the last.
void KeyboardFocus::move(int step) {
    GameObject* panel = nullptr;
    std::vector<Button*> list = candidates(&panel);
    if (list.empty()) return focus(nullptr, nullptr);
    auto it = std::find(list.begin(), list.end(), focused_.get());
    const int n = static_cast<int>(list.size());
    int index;
    if (it == list.end()) index = step > 0 ? 0 : n - 1;
    else index = ((static_cast<int>(it - list.begin()) + step) % n + n) % n;
    focus(list[static_cast<size_t>(index)], panel);
}

void KeyboardFocus::moveToward(float dx, float dy) {
    GameObject* panel = nullptr;
    std::vector<Button*> list = candidates(&panel);
    Box from;
    if (std::find(list.begin(), list.end(), focused_.get()) == list.end() || !boxOf(focused_->gameObject(), from))
        return move(dx + dy > 0 ? -1 : 1);
    const Vector2 dir(dx, dy), here = from.centre();
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : list) {
        Box box;
        if (b == focused_.get() || !boxOf(b->gameObject(), box)) continue;
        const Vector2 d = box.centre() - here;
        // Splits the offset into distance along the arrow and distance to the side of it.
        const float along = glm::dot(d, dir), aside = std::abs(glm::dot(d, Vector2(-dir.y, dir.x)));
        if (along <= 1 || along < aside * 0.5f) continue;  // not that way
        // Straight ahead beats nearer but off to the side.
        const float score = along + 2 * aside;
        if (!best || score < bestScore) best = b, bestScore = score;
    }
    if (best) focus(best, panel);
}

// Clears the held state before calling the button, so code that runs from KeyRelease or Press
// finds nothing held. The click also needs the button to be still focused and active after
// KeyRelease.
void KeyboardFocus::release(bool click) {
    Button* b = held_.get();
    held_ = nullptr;
    heldKey_.clear();
    if (!b) return;
    b->KeyRelease();
    if (click && b == focused_.get() && b->gameObject()->activeInHierarchy()) b->Press();
}

bool KeyboardFocus::Key(const std::string& key, bool pressed, bool shift) {
    if (!pressed) {
        // Only the key that began the press can end it; letting go of Enter while Space holds the
        // button does nothing.
        if (!heldKey_.empty() && key == heldKey_) {
            release(true);
            return true;
        }
        return false;
    }
    if (key == "tab") {
        move(shift ? -1 : 1);
        return true;
    }
    if (is(key, {"return", "enter", "keypad enter", "space"})) {
        Button* b = focused_.get();
        // While a button is held, repeats and other press keys are swallowed without a second
        // KeyPress. With nothing focused the key is left to the game.
        if (!b || held_) return b != nullptr;
        const std::vector<Button*> list = Candidates();
        // The button may have been covered or disabled since it took focus, so it is checked again
        // before the press starts.
        if (std::find(list.begin(), list.end(), b) == list.end()) return false;
        held_ = b;
        heldKey_ = key;
        b->KeyPress();
        return true;
    }
    // On the screen's own buttons the arrows stay the fighter's; panels take them.
    if (focused_ && panel_ && is(key, {"left", "right", "up", "down"})) {
        moveToward(key == "left" ? -1.0f : key == "right" ? 1.0f : 0.0f,
                   key == "down" ? -1.0f : key == "up" ? 1.0f : 0.0f);
        return true;
    }
    if (key == "escape") return Cancel();
    return false;
}

// Searches the unfiltered reachable list, so a cancel button that is not interactable still
// counts.
bool KeyboardFocus::Cancel() {
    const Reachable* top = nullptr;
    std::vector<Reachable> all = reachable();
    for (const Reachable& r : all)
        if (r.button->cancel && (!top || r.order >= top->order)) top = &r;
    if (!top) return false;
    // Must come before Press, so that a key still down does not click its button later.
    release(false);
    top->button->Press();
    return true;
}

void KeyboardFocus::PointerUsed() { focus(nullptr, nullptr); }

void KeyboardFocus::Refresh() {
    // Tests engaged_ and not focused_, because the reference can already read null once the button
    // is gone, and that case still has to be settled below.
    if (!engaged_) return;
    GameObject* panel = nullptr;
    std::vector<Button*> list = candidates(&panel);
    if (focused_ && std::find(list.begin(), list.end(), focused_.get()) != list.end()) return;
    // Gone or covered: a new panel on top takes the focus; the same panel loses it.
    if (!list.empty() && panel != panel_.get()) return focus(list.front(), panel);
    focus(nullptr, nullptr);
}

void KeyboardFocus::Paint(OverlayPainter& painter) {
    Button* b = focused_.get();
    Box box;
    if (!b || !b->isActiveAndEnabled() || !boxOf(b->gameObject(), box)) return;
    const float s = b->transform()->lossyScale().x > 0 ? b->transform()->lossyScale().x : 1;
    // At scale 0.5 the default width of 10 gives 5 pixels and the gap of 6 gives 3; the 2 pixel
    // floor keeps the ring visible on small screens.
    const float width = std::max(2.0f, outlineWidth * s), gap = outlineGap * s;
    // A bright ring with a dark edge outside it reads on light and dark buttons alike.
    auto ring = [&](Vector2 mn, Vector2 mx, float w, Color c) {
        auto bar = [&](Vector2 a, Vector2 z) {
            OverlayQuad q;
            q.corners[0] = a;
            q.corners[1] = {z.x, a.y};
            q.corners[2] = z;
            q.corners[3] = {a.x, z.y};
            q.color = c;
            painter.DrawQuad(q);
        };
        // Top and bottom bars cover the corners and the side bars only the height between, so no
        // part of a translucent ring is drawn twice.
        bar({mn.x - w, mn.y - w}, {mx.x + w, mn.y});  // bottom
        bar({mn.x - w, mx.y}, {mx.x + w, mx.y + w});  // top
        bar({mn.x - w, mn.y}, {mn.x, mx.y});          // left
        bar({mx.x, mn.y}, {mx.x + w, mx.y});          // right
    };
    const Vector2 mn = box.min - Vector2(gap), mx = box.max + Vector2(gap);
    ring(mn, mx, width, outlineColor);
    // Starts at the outer edge of the bright ring; a width of 5 makes this one 2 pixels wide.
    ring(mn - Vector2(width), mx + Vector2(width), std::max(1.5f, width * 0.4f), {0.04f, 0.05f, 0.1f, 0.9f});
}

}  // namespace sk
