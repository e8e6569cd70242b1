/*
 * Builds simple box and sphere objects for physics tests and provides components that record the
 * callbacks those objects receive. An object made without the dynamic flag has a collider but no
 * Rigidbody. A test attaches a recorder, steps the world and then reads its lists or counters. One
 * recorder writes text into a log that several instances can share, so the order of callbacks
 * across objects is visible in one place.
 */
#pragma once
// Small scenes built in code for the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sk::testing {

// One physics step: tests step the world by exactly one fixed step per frame.
inline constexpr float kStep = 0.02f;

inline GameObject* MakeBox(World& w, const std::string& name, Vector3 pos, Vector3 size, bool dynamic = false,
                           float mass = 1) {
    GameObject* o = w.CreateGameObject(name);
    o->transform()->setPosition(pos);
    if (dynamic) o->AddComponent<Rigidbody>()->setMass(mass);
    o->AddComponent<BoxCollider>()->setSize(size);
    return o;
}

inline GameObject* MakeSphere(World& w, const std::string& name, Vector3 pos, float radius, bool dynamic = false) {
    GameObject* o = w.CreateGameObject(name);
    o->transform()->setPosition(pos);
    if (dynamic) o->AddComponent<Rigidbody>();
    o->AddComponent<SphereCollider>()->setRadius(radius);
    return o;
}

// Writes every contact callback it receives into a shared log, as "receiver:Kind:other".
class ContactLog : public Component {
    SK_OBJECT(ContactLog, Component)
public:
    // Not owned: the vector must outlive the callbacks. Null switches off the text log, while
    // collisions and exits still fill.
    std::vector<std::string>* log = nullptr;
    std::vector<Collision> collisions;  // enters
    std::vector<Collision> exits;
    bool destroyOtherOnTriggerEnter = false;
    void note(const char* kind, Collider* other) {
        // Counted before the log check, so a callback arriving after destruction was requested
        // shows up even with no log set.
        if (destroyRequested()) lateCalls++;
        if (log) log->push_back(gameObject()->name() + ":" + kind + ":" + (other ? other->gameObject()->name() : "?"));
    }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        note("CollisionEnter", c.collider);
    }
    void OnCollisionStay(const Collision& c) override { note("CollisionStay", c.collider); }
    void OnCollisionExit(const Collision& c) override {
        exits.push_back(c);
        note("CollisionExit", c.collider);
    }
    void OnTriggerEnter(Collider* c) override {
        note("TriggerEnter", c);
        // Runs after note, so the other object's name is read before its destruction is requested.
        if (destroyOtherOnTriggerEnter) world().Destroy(c->gameObject());
    }
    void OnTriggerStay(Collider* c) override { note("TriggerStay", c); }
    void OnTriggerExit(Collider* c) override { note("TriggerExit", c); }
    // Shared by all instances and not reset here, so the count carries over between tests in one
    // process.
    static inline int lateCalls = 0;
};

// Hears trigger enters only; a subclass adds stays through its base.
class EnterLog : public Component {
    SK_OBJECT(EnterLog, Component)
public:
    int enters = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
};
class EnterAndStayLog : public EnterLog {
    SK_OBJECT(EnterAndStayLog, EnterLog)
public:
    int stays = 0;
    void OnTriggerStay(Collider*) override { ++stays; }
};
// Overrides neither callback itself: both are inherited, so finding them takes a look beyond the
// most derived class.
class StayViaBaseLog : public EnterAndStayLog {
    SK_OBJECT(StayViaBaseLog, EnterAndStayLog)
};

}  // namespace sk::testing
