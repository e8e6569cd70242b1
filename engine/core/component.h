#pragma once
// A behaviour attached to a scene object. The engine calls its hooks; see World for the order.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/type_macros.h"

namespace sk {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
    SK_OBJECT(Component, void)
public:
    static constexpr TypeKind kKind = TypeKind::Component;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    World& world() const;
    const std::string& name() const override;
    void setName(std::string name) override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lookups on this component's object (see GameObject).
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Timed routines run until they finish, StopAllRoutines is called, or this component's
    // object is deactivated or destroyed. Disabling the component alone does not stop them.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contact hooks, delivered after each physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    // Whether OnTriggerStay would act on a report now: a component that says no is not called
    // with it. Asked before each stay report, and once a step before any: while every listener on
    // a side's objects says no, that side's stays are not worked out at all (a volume touching
    // every fighter acts on one of them now and then).
    virtual bool WantsTriggerStay() const { return true; }

    // Engine hook: the object was asked to be destroyed (the real destruction comes at the end
    // of the frame). Engine systems use it to leave the physics world at once; a component whose
    // last act must reach others does it here, where everything else is still there, even when
    // a whole scene goes.
    virtual void OnDestroyRequested() {}
    // Engine hook: the object or this component stopped or started taking part in the world
    // (active in hierarchy and enabled). Called around OnEnable / OnDisable.
    virtual void OnParticipationChanged(bool /*participating*/) {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // Its own destruction or its object's was asked for. Inline, with a pointer to the
    // object's flag: the frame loop asks it of every component in every phase.
    bool destroyRequested() const { return destroyRequested_ || *objectDestroyRequested_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    const bool* objectDestroyRequested_ = nullptr;  // the object's destroyRequested_
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyRequested_ = false;
    bool startQueued_ = false;
};

// The contact hooks, as bits of TypeInfo::contactHooks.
enum ContactHook : uint8_t {
    kCollisionEnterHook = 1,
    kCollisionStayHook = 2,
    kCollisionExitHook = 4,
    kTriggerEnterHook = 8,
    kTriggerStayHook = 16,
    kTriggerExitHook = 32,
};

// The per-frame hooks, as bits of TypeInfo::frameHooks: the frame loop calls each only on the
// components whose type overrides it.
enum FrameHook : uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4 };

// Which hooks C (or a base below Component) overrides: `&C::Hook` still names Component's own
// empty hook when nothing overrides it. A hook that cannot be named from here (a private or
// overloaded override) counts as overridden. A subclass that overrides a hook must declare
// itself with SK_OBJECT, as every component does, or it shares its base's bits.
template <class C> constexpr uint8_t ContactHooksOf() {
    using CollisionHook = void (Component::*)(const Collision&);
    using TriggerHook = void (Component::*)(Collider*);
    uint8_t bits = 0;
#define SK_DETAIL_HOOK(Name, Kind, bit)                                                          \
    if constexpr (requires { &C::Name; }) {                                                      \
        if constexpr (!std::is_same_v<decltype(&C::Name), Kind>) bits |= bit;                    \
    } else {                                                                                     \
        bits |= bit;                                                                             \
    }
    SK_DETAIL_HOOK(OnCollisionEnter, CollisionHook, kCollisionEnterHook)
    SK_DETAIL_HOOK(OnCollisionStay, CollisionHook, kCollisionStayHook)
    SK_DETAIL_HOOK(OnCollisionExit, CollisionHook, kCollisionExitHook)
    SK_DETAIL_HOOK(OnTriggerEnter, TriggerHook, kTriggerEnterHook)
    SK_DETAIL_HOOK(OnTriggerStay, TriggerHook, kTriggerStayHook)
    SK_DETAIL_HOOK(OnTriggerExit, TriggerHook, kTriggerExitHook)
    return bits;
}

template <class C> constexpr uint8_t FrameHooksOf() {
    using FrameHookFn = void (Component::*)();
    uint8_t bits = 0;
    SK_DETAIL_HOOK(Update, FrameHookFn, kUpdateHook)
    SK_DETAIL_HOOK(LateUpdate, FrameHookFn, kLateUpdateHook)
    SK_DETAIL_HOOK(FixedUpdate, FrameHookFn, kFixedUpdateHook)
    return bits;
}
#undef SK_DETAIL_HOOK

}  // namespace sk
