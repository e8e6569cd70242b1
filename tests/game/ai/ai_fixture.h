#pragma once
// Stand-in fighters for the targeting tests: a root with a target record on one body.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/contracts.h"
#include "game/core/input_manager.h"

namespace game::testing {

// The least of a fighter's target record: alive or dead, and the body to aim at.
class StandInTarget : public sk::Component, public ITarget {
    SK_OBJECT(StandInTarget, sk::Component)
public:
    bool Dead() const override { return dead; }
    void Dead(bool value) override { dead = value; }
    bool PlayerOrAi() const override { return player; }
    void MyAction(sk::Vector3) override {}
    void HitMe(int32_t damage, ITarget*) override { hits += damage > 0 ? 1 : 0; }
    sk::Transform* GetMyBodyTarget() override { return body.get(); }
    sk::Ref<sk::Transform> body;
    bool dead = false;
    bool player = false;
    int hits = 0;
};

// A floating fighter: root with input side and target record, one body with a box collider.
struct StandIn {
    sk::GameObject* root;
    sk::GameObject* body;
    StandInTarget* target;
    InputManager* input;
};

inline StandIn MakeStandIn(sk::World& world, const char* name, sk::Vector3 at) {
    sk::GameObject* root = world.CreateGameObject(name);
    auto* input = root->AddComponent<InputManager>();
    auto* target = root->AddComponent<StandInTarget>();
    sk::GameObject* body = world.CreateGameObject("Pelvis", root->transform());
    body->transform()->setPosition(at);
    body->AddComponent<sk::BoxCollider>();
    auto* rb = body->AddComponent<sk::Rigidbody>();
    rb->setUseGravity(false);
    rb->setDrag(0);
    target->body = body->transform();
    return {root, body, target, input};
}

}  // namespace game::testing
