#pragma once
// The physics service of a World: owns the simulation, steps it once per fixed step, writes
// bodies' poses back into their transforms and then delivers contact and trigger callbacks in
// the order of the pairs' instance ids. Components find it with PhysicsWorld::Of(world), which
// adds one to the world on first use, so a world needs no set-up to simulate.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_types.h"

namespace sk {

class Joint;

// What a debug overlay draws: plain data, world space.
struct PhysicsDebugView {
    struct Shape {
        ColliderShape type = ColliderShape::Box;
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 size{0};  // box: full size; sphere: (radius, 0, 0); capsule: (radius, height, 0)
        int direction = 1;  // capsule axis
        bool isTrigger = false;
        bool isStatic = false;
        bool sleeping = false;
    };
    struct Contact {
        Vector3 point{0};
        Vector3 normal{0};
    };
    std::vector<Shape> shapes;
    std::vector<Contact> contacts;  // of the last step
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Of(World& world);
    // Bodies set to Interpolate are drawn between their last two steps' poses.
    void fillDrawnPoses(float fraction, DrawnPoses& out) const;
    static PhysicsWorld* Find(World& world) { return world.GetSystem<PhysicsWorld>(); }

    SystemOrder order() const override { return SystemOrder::Physics; }
    void FixedStep(float dt) override;

    Vector3 gravity() const;
    void setGravity(const Vector3& g);
    bool queriesHitTriggers = true;

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       LayerMask mask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                         QueryTriggerInteraction triggers);

    PhysicsDebugView debugView();
    int bodyCount() const;      // simulated objects, static ones included
    int constraintCount() const;
    // Wall-clock seconds spent inside Bullet's own step, and the steps taken, since the world
    // began: what a profile of the game subtracts to see the cost of everything around it.
    double stepSeconds() const { return stepSeconds_; }
    uint64_t steps() const { return steps_; }

private:
    double stepSeconds_ = 0;
    uint64_t steps_ = 0;
    Ref<PhysicsSettings> settings_;
    bool settingsLooked_ = false;
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    struct Impl;
    // Why a collider or body leaves the simulation. Leave: it is disabled, deactivated or dying,
    // and the partners it touched hear an exit; Rebuild: it comes straight back (a shape change,
    // a body removed from under its colliders), so its contacts carry on; Teardown: the world
    // is going away, nobody hears anything.
    enum class Removal { Leave, Rebuild, Teardown };
    void addCollider(Collider* c);
    void removeCollider(Collider* c, Removal why);
    void addBody(Rigidbody* rb);
    void removeBody(Rigidbody* rb, Removal why);
    // Exits owed to partners of colliders that left; called before a leaving collider is freed.
    void deliverPendingExits();
    void placeBody(Rigidbody* rb, const Vector3* position, const Quaternion* rotation);
    // Where a body placed since the last step is; false when it was not placed (or moved after).
    bool placedPose(const Rigidbody* rb, Vector3& position, Quaternion& rotation) const;
    void bodyChanged(Rigidbody* rb);  // mass, kinematic flag, centre of mass, freezes, ...
    void addJoint(Joint* j);
    void removeJoint(Joint* j);
    float jointAngle(const Joint* j) const;
    Vector3 colliderClosestPoint(const Collider* c, const Vector3& p);
    Rigidbody* attachedBody(const Collider* c) const;

    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
