#include "game/movement/canvas_player_direction_pointer_handler.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace game {

SK_REFLECT(CanvasPlayerDirectionPointerHandler) {
    SK_FIELDS(pointerRotationCenter);
}

namespace {

sk::Transform* TaggedBelow(sk::Transform* t, std::string_view tag) {
    if (t->gameObject()->CompareTag(tag)) return t;
    for (sk::Transform* c : t->children())
        if (sk::Transform* found = TaggedBelow(c, tag)) return found;
    return nullptr;
}

}  // namespace

void CanvasPlayerDirectionPointerHandler::Start() {
    if (pointerRotationCenter && pointerRotationCenter->transform()->childCount() > 0)
        pointerItself_ = pointerRotationCenter->transform()->GetChild(0);
    findPlayerHead();
    camMain_ = sk::Camera::main();
    joystick_ = world().FindObjectOfType<sk::Joystick>();
}

// Every fighter's head carries the head tag; the player's is the one inside the fighter tagged
// as the player. The player may be placed after this starts, so it is looked for again.
bool CanvasPlayerDirectionPointerHandler::findPlayerHead() {
    if (player_) return true;
    if (sk::GameObject* p = world().FindWithTag("Player")) player_ = TaggedBelow(p->transform(), "PlayerHead");
    return static_cast<bool>(player_);
}

void CanvasPlayerDirectionPointerHandler::LateUpdate() {
    if (!pointerRotationCenter) return;
    if (!camMain_) camMain_ = sk::Camera::main();
    const sk::Vector2 d = joystick_ ? joystick_->Direction() : sk::Vector2(0);
    const float m = glm::length(d);
    if (pointerItself_) pointerItself_->setLocalScale({m, m, 1});
    sk::Transform* center = pointerRotationCenter->transform();
    if (findPlayerHead() && camMain_) {
        const sk::Vector3 s = camMain_->WorldToScreenPoint(player_->position());
        center->setPosition({s.x, s.y, center->position().z});
    }
    // The arrow's up axis along the push: a turn about the screen's normal.
    if (m > 0) center->setRotation(sk::QuaternionFromEuler({0, 0, glm::degrees(std::atan2(-d.x, d.y))}));
}

}  // namespace game
