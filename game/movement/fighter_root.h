#pragma once
// The root of the fighter a component belongs to: the object that carries its input side, so a
// fighter placed under another object still finds its own parts and not its neighbours'.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/core/input_manager.h"

namespace game {

inline sk::GameObject* FighterRoot(const sk::Component* c) {
    if (auto* input = c->GetComponentInParent<InputManager>()) return input->gameObject();
    return c->transform()->root()->gameObject();
}

inline sk::GameObject* FighterRootOf(sk::GameObject* o) {
    if (!o) return nullptr;
    if (auto* input = o->GetComponentInParent<InputManager>()) return input->gameObject();
    return o->transform()->root()->gameObject();
}

}  // namespace game
