#pragma once
// How a fighter's components see each other: each finds the others in the fighter's hierarchy
// by these contracts and never by class. Properties are getter/setter overload pairs.
#include <cstdint>

#include "engine/core/callback_list.h"
#include "engine/core/math.h"

namespace sk {
class Transform;
class Rigidbody;
}  // namespace sk

namespace game {

class ITarget;

class IHealthHandler {
public:
    virtual ~IHealthHandler() = default;
    // `sender` is the shooter's target and may be null.
    virtual void Damage(int32_t Damage, ITarget* sender) = 0;
    virtual int32_t Health() const = 0;
    virtual void Health(int32_t value) = 0;
    // Kept within 0..100 by the implementer.
    virtual int32_t Armor() const = 0;
    virtual void Armor(int32_t value) = 0;
    virtual bool Dead() const = 0;
    virtual void Dead(bool value) = 0;
    virtual bool PlayerAi() const = 0;
    virtual void PlayerAi(bool value) = 0;
    virtual sk::Transform* GetMyTransform() = 0;
    // Run once at death; OnHit on every change of Health. The setters replace the lists.
    virtual sk::CallbackList<>& OnDied() = 0;
    virtual void OnDied(sk::CallbackList<> list) = 0;
    virtual sk::CallbackList<>& OnHit() = 0;
    virtual void OnHit(sk::CallbackList<> list) = 0;
};

class IAbilityReader {
public:
    virtual ~IAbilityReader() = default;
    virtual float GetMyDamage() = 0;
    virtual int32_t GetMyHealth() = 0;
    virtual int32_t GetMyMoney() = 0;
    virtual float GetMyDamage(int32_t level) = 0;
    virtual int32_t GetMyHealth(int32_t level) = 0;
    virtual int32_t GetMyMoney(int32_t level) = 0;
};

// An opponent's place in its round (0, 1, 2, ...), set by whoever spawns it; the opponent's
// strength ramps with it.
class IRoundSlot {
public:
    virtual ~IRoundSlot() = default;
    virtual int32_t RoundSlot() const = 0;
};

class ITarget {
public:
    virtual ~ITarget() = default;
    virtual bool Dead() const = 0;
    virtual void Dead(bool value) = 0;
    virtual bool PlayerOrAi() const = 0;
    virtual void MyAction(sk::Vector3 forceDirection) = 0;
    virtual void HitMe(int32_t damage, ITarget* sender) = 0;
    virtual sk::Transform* GetMyBodyTarget() = 0;
};

class IDestructible {
public:
    virtual ~IDestructible() = default;
    virtual sk::Transform* GetMyBodyTarget() = 0;
    virtual void HitMe(int32_t damage) = 0;
    virtual void MyAction(sk::Vector3 forceDirection) = 0;
};

class IKnockable {
public:
    virtual ~IKnockable() = default;
    virtual sk::Rigidbody* GetMyRigidBody() = 0;
    virtual void MyAction(float duration) = 0;
    // True while a knock-back runs; a new one starts only when this is false.
    virtual bool CanKnock() = 0;
};

class IFireRate {
public:
    virtual ~IFireRate() = default;
    virtual void SetFirerate(float firerate) = 0;
};

class IStoppable {
public:
    virtual ~IStoppable() = default;
    virtual bool StopMe() const = 0;
    virtual void StopMe(bool value) = 0;
};

class IToTargetDirection {
public:
    virtual ~IToTargetDirection() = default;
    virtual sk::Vector3 GetToTargetDirection() const = 0;
    virtual void SetTarget(sk::Transform* targetToAim) = 0;
};

class ITargetProvider {
public:
    virtual ~ITargetProvider() = default;
    virtual ITarget* GetTarget() = 0;
};

}  // namespace game
