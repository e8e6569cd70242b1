/*
 * Turns queued pointer, hover and key input into per-frame state that game code polls or
 * subscribes to. The Feed calls for pointers, hover and keys only append to queue_, and BeginFrame
 * replays that queue in arrival order once per frame, offering presses to the UI first and keeping
 * what it takes away from the game. Finger and key state therefore changes at one point in the
 * frame and holds until the next. The static Input functions forward to the current world's system
 * and answer false or zero when there is none.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/canvas.h"
#include "engine/ui/keyboard_focus.h"

namespace sk {

namespace {
std::string lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

InputSystem* InputSystem::Install(World& world) { return world.AddSystem(std::make_unique<InputSystem>(world)); }

InputSystem::InputSystem(World& world) : world_(world) {}

void InputSystem::FeedPointerDown(int64_t pointer, const Vector2& position) {
    queue_.push_back({Event::Down, pointer, position});
}
void InputSystem::FeedPointerMove(int64_t pointer, const Vector2& position) {
    queue_.push_back({Event::Move, pointer, position});
}
void InputSystem::FeedPointerUp(int64_t pointer, const Vector2& position) {
    queue_.push_back({Event::Up, pointer, position});
}
void InputSystem::FeedMouseHover(const Vector2& position) { queue_.push_back({Event::Hover, 0, position}); }
void InputSystem::FeedKey(const std::string& name, bool pressed) {
    Event e{Event::Key};
    // Names are lowercased here and in the GetKey lookups, so "Escape" and "escape" are one key
    // and match the literals used below.
    e.key = lower(name);
    e.pressed = pressed;
    queue_.push_back(std::move(e));
}
void InputSystem::FeedGamepadStick(const Vector2& stick) {
    // The stick bypasses the queue and takes effect at once. Each axis is clamped separately, so a
    // full diagonal (1, 1) keeps its length of about 1.41.
    gamepad_ = {std::clamp(stick.x, -1.0f, 1.0f), std::clamp(stick.y, -1.0f, 1.0f)};
}

// Lets go of everything by queueing ordinary releases, so the UI and subscribers see them in the
// next BeginFrame. Only the stick is zeroed immediately.
void InputSystem::ReleaseAll() {
    // What is held once the queued events are in, so a press in the same frame goes too.
    std::map<int64_t, Vector2> held;
    for (auto& [id, t] : fingers_)
        if (!t.lifted) held[id] = t.finger.screenPosition;
    std::set<std::string> keys = keys_;
    keys.insert(uiKeys_.begin(), uiKeys_.end());
    for (const Event& e : queue_) {
        // Replays the queue as BeginFrame will. With a Down at (10, 20) and a Move to (15, 20)
        // waiting, the release is queued at (15, 20); a Move for a pointer that is not held is
        // ignored.
        if (e.kind == Event::Down || (e.kind == Event::Move && held.count(e.pointer))) held[e.pointer] = e.position;
        if (e.kind == Event::Up) held.erase(e.pointer);
        if (e.kind == Event::Key && e.pressed) keys.insert(e.key);
        if (e.kind == Event::Key && !e.pressed) keys.erase(e.key);
    }
    // Runs after the walk over queue_ has ended, because feeding appends to that same vector.
    for (auto& [id, position] : held) FeedPointerUp(id, position);
    // A button held down by Enter is let go, not clicked, by the key's release below.
    if (UiSystem* ui = UiSystem::Find(world_)) ui->keyboard().CancelPress();
    for (const std::string& k : keys) FeedKey(k, false);
    gamepad_ = {0, 0};
}

int InputSystem::heldCount() const {
    int n = 0;
    // A lifted finger stays in the map until the next BeginFrame, so the map's size would count
    // too many.
    for (auto& [id, t] : fingers_)
        if (!t.lifted) ++n;
    return n;
}

float InputSystem::uiScale() {
    if (UiSystem* ui = UiSystem::Find(world_)) return ui->scale();
    return 1;
}

// The pointers lead into fingers_ and include fingers lifted this frame. Don't keep them across
// frames: BeginFrame erases lifted entries.
std::vector<Finger*> InputSystem::GetFingers(bool includeGui) {
    std::vector<Finger*> out;
    for (auto& [id, t] : fingers_)
        if (includeGui || !t.finger.startedOverGui) out.push_back(&t.finger);
    return out;
}

void InputSystem::BeginFrame() {
    const float dt = world_.clock().deltaTime;
    std::erase_if(fingers_, [](const auto& kv) { return kv.second.lifted; });
    for (auto& [id, t] : fingers_) {
        t.finger.down = false;
        // Set once, before the events, so several moves add up: from x 100 to 110 to 125 in one
        // frame, the last position stays 100 and the difference is 25.
        t.finger.lastScreenPosition = t.finger.screenPosition;
        t.finger.age += dt;
    }
    keysDown_.clear();
    keysUp_.clear();
    primaryPressed_ = primaryReleased_ = false;
    const bool wasHeld = heldCount() > 0;
    bool anyLifted = false;

    UiSystem* ui = UiSystem::Find(world_);
    const float scale = uiScale();
    std::vector<Event> events;
    events.swap(queue_);  // callbacks may feed more; those wait for the next frame
    for (const Event& e : events) {
        auto it = fingers_.find(e.pointer);
        switch (e.kind) {
            case Event::Down: {
                // A second Down for a finger still held is ignored.
                if (it != fingers_.end() && !it->second.lifted) break;
                if (it != fingers_.end()) fingers_.erase(it);  // lifted and down again in one frame
                Tracked t;
                t.finger.index = e.pointer == 0 ? 0 : nextIndex_++;
                t.finger.screenPosition = t.finger.lastScreenPosition = t.finger.startScreenPosition = e.position;
                t.finger.down = true;
                if (ui) ui->keyboard().PointerUsed();
                // Decided once at the press: later moves and the release follow this flag, even if
                // the finger slides on or off the UI.
                t.finger.startedOverGui = ui && ui->PointerDown(e.pointer, e.position);
                // Tested before the finger is stored, so only the first finger counts. A finger
                // lifted and pressed again within one frame reports neither press nor release,
                // since wasHeld is true and a finger is held at the end.
                if (!wasHeld && heldCount() == 0) primaryPressed_ = true;
                fingers_[e.pointer] = t;
                pointerPosition_ = e.position;
                break;
            }
            case Event::Move:
                if (it == fingers_.end() || it->second.lifted) break;
                it->second.finger.screenPosition = e.position;
                if (it->second.finger.startedOverGui && ui) ui->PointerMove(e.pointer, e.position);
                pointerPosition_ = e.position;
                break;
            case Event::Up:
                if (it == fingers_.end() || it->second.lifted) break;
                it->second.finger.screenPosition = e.position;
                it->second.finger.up = true;
                it->second.lifted = true;
                anyLifted = true;
                if (it->second.finger.startedOverGui && ui) ui->PointerUp(e.pointer, e.position);
                pointerPosition_ = e.position;
                break;
            case Event::Hover:
                if (ui) ui->PointerHover(e.position);
                if (fingers_.empty()) pointerPosition_ = e.position;
                break;
            case Event::Key: {
                const bool shift = keys_.count("left shift") || keys_.count("right shift");
                if (e.pressed) {
                    if (keys_.count(e.key) || uiKeys_.count(e.key)) break;  // already held
                    // The UI first: a key it acts on (Tab, Enter on a button, Escape closing a
                    // panel, arrows on a panel) is not the game's.
                    if (ui && ui->keyboard().Key(e.key, true, shift)) {
                        // Remembered so that the release also goes to the UI and never shows up in
                        // keysUp_.
                        uiKeys_.insert(e.key);
                        break;
                    }
                    keys_.insert(e.key);
                    keysDown_.insert(e.key);
                    if (e.key == "escape") quitRequested_ = true;  // no panel to back out of
                } else if (uiKeys_.erase(e.key)) {
                    if (ui) ui->keyboard().Key(e.key, false, shift);
                } else if (keys_.erase(e.key)) {
                    keysUp_.insert(e.key);
                    if (ui) ui->keyboard().Key(e.key, false, shift);
                }
                break;
            }
        }
    }
    // Lifting one of two fingers is not a release; the last one must go. A tap that begins and
    // ends within one frame sets both flags.
    if (anyLifted && heldCount() == 0) primaryReleased_ = true;

    for (auto& [id, t] : fingers_) t.finger.scale = scale > 0 ? scale : 1;
    // Fingers stay in the map while subscribers run, so the references hold.
    for (auto& [id, t] : fingers_)
        if (t.finger.down && !t.finger.startedOverGui) OnFingerDown.Invoke(t.finger);
    for (auto& [id, t] : fingers_)
        if (!t.finger.startedOverGui) OnFingerUpdate.Invoke(t.finger);
    for (auto& [id, t] : fingers_)
        if (t.lifted && !t.finger.startedOverGui) OnFingerUp.Invoke(t.finger);
}

bool InputSystem::GetKey(const std::string& name) const { return keys_.count(lower(name)) > 0; }
bool InputSystem::GetKeyDown(const std::string& name) const { return keysDown_.count(lower(name)) > 0; }
bool InputSystem::GetKeyUp(const std::string& name) const { return keysUp_.count(lower(name)) > 0; }

Vector2 InputSystem::KeyboardStick() const {
    Vector2 v{0, 0};
    if (GetKey("a") || GetKey("left")) v.x -= 1;
    if (GetKey("d") || GetKey("right")) v.x += 1;
    if (GetKey("s") || GetKey("down")) v.y -= 1;
    if (GetKey("w") || GetKey("up")) v.y += 1;
    const float len = glm::length(v);
    // Opposite keys cancel out. A diagonal (1, 1) is scaled to about (0.71, 0.71), so it is no
    // faster than a straight direction, and zero length is never divided by.
    return len > 1 ? v / len : v;
}

InputSystem* Input::system() {
    World* w = World::CurrentOrNull();
    return w ? InputSystem::Find(*w) : nullptr;
}

bool Input::GetMouseButton(int button) {
    InputSystem* s = system();
    // Only button 0 exists here; any other number answers false.
    return button == 0 && s && s->pointerHeld();
}
bool Input::GetMouseButtonDown(int button) {
    InputSystem* s = system();
    return button == 0 && s && s->pointerPressedThisFrame();
}
bool Input::GetMouseButtonUp(int button) {
    InputSystem* s = system();
    return button == 0 && s && s->pointerReleasedThisFrame();
}
Vector2 Input::mousePosition() {
    InputSystem* s = system();
    return s ? s->pointerPosition() : Vector2{0, 0};
}
bool Input::GetKey(const std::string& name) {
    InputSystem* s = system();
    return s && s->GetKey(name);
}
bool Input::GetKeyDown(const std::string& name) {
    InputSystem* s = system();
    return s && s->GetKeyDown(name);
}
bool Input::GetKeyUp(const std::string& name) {
    InputSystem* s = system();
    return s && s->GetKeyUp(name);
}

}  // namespace sk
