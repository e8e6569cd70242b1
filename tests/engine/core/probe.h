#pragma once
// Test components that record their hooks, and a fixture with a world of their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace sk::coretest {

using Lines = std::vector<std::string>;

// Every hook of every probe, as "ObjectName:Hook", in call order.
Lines& HookLog();

// A contract interface, as game code declares them: no engine base of its own.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void Damage(int amount) = 0;
    virtual int Health() const = 0;
};

class TestCrate : public Component, public IDamageable {
    SK_OBJECT(TestCrate, Component)
public:
    void Damage(int amount) override { health -= amount; }
    int Health() const override { return health; }
    int health = 10;
};

// Overrides one per-frame hook each; the last inherits its base's.
class FixedOnlyProbe : public Component {
    SK_OBJECT(FixedOnlyProbe, Component)
public:
    void FixedUpdate() override { HookLog().push_back(gameObject()->name() + ":FixedUpdate"); }
};
class LateOnlyProbe : public Component {
    SK_OBJECT(LateOnlyProbe, Component)
public:
    void LateUpdate() override { HookLog().push_back(gameObject()->name() + ":LateUpdate"); }
};
class InheritedLateProbe : public LateOnlyProbe {
    SK_OBJECT(InheritedLateProbe, LateOnlyProbe)
};

class HookProbe : public Component {
    SK_OBJECT(HookProbe, Component)
public:
    void Awake() override { hook("Awake", onAwake); }
    void OnEnable() override { hook("OnEnable", onEnable); }
    void Start() override { hook("Start", onStart); }
    void Update() override {
        ++updates;
        hook("Update", onUpdate);
    }
    void FixedUpdate() override {
        fixedTimes.push_back(Time::time());
        hook("FixedUpdate", nullptr);
    }
    void LateUpdate() override { hook("LateUpdate", onLateUpdate); }
    void OnDisable() override { hook("OnDisable", onDisable); }
    void OnDestroy() override { hook("OnDestroy", onDestroy); }

    // Reflected, so Instantiate copies them.
    int value = 0;
    Ref<GameObject> target;
    Ref<TestCrate> crate;
    std::vector<Ref<Transform>> points;

    // Not reflected: run-time state that a copy starts without.
    int updates = 0;
    std::vector<float> fixedTimes;
    std::function<void(HookProbe&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

private:
    void hook(const char* name, const std::function<void(HookProbe&)>& action);
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest() { HookLog().clear(); }
    ~CoreTest() override { HookLog().clear(); }

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return world.CreateGameObject(name, parent ? parent->transform() : nullptr);
    }
    HookProbe* MakeProbe(const std::string& name, GameObject* parent = nullptr) {
        return Make(name, parent)->AddComponent<HookProbe>();
    }
    // The log without its FixedUpdate lines, for tests about the other hooks.
    static Lines WithoutFixed(const Lines& lines) {
        Lines out;
        for (auto& l : lines)
            if (l.find(":FixedUpdate") == std::string::npos) out.push_back(l);
        return out;
    }
    Lines TakeLog() {
        Lines out = WithoutFixed(HookLog());
        HookLog().clear();
        return out;
    }

    World world;
};

}  // namespace sk::coretest
