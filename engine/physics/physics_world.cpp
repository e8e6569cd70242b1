/*
 * Keeps a Bullet simulation and the scene's transforms in agreement. Adding or removing components
 * edits a set of records and marks what is out of date; flush then rebuilds the marked bodies
 * before it connects waiting joints. A fixed step flushes, refreshes layers, copies moved
 * transforms and pending pushes into Bullet, steps, writes the resulting poses back and then
 * reports contacts. Change stamps tell a transform moved from outside from one this code wrote
 * itself. Bullet places a body at its centre of mass, so poses are shifted by the record's centre
 * whenever they cross between the two.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_math.h"

namespace sk {

namespace {

// Without a PhysicsSettings asset; jointed ragdolls sag past their limits with fewer.
constexpr int kSolverIterations = 20;
constexpr float kHeldMassFactor = 1000;  // a placed body's weight for its step, against its own

// World position and rotation without scale, since Bullet transforms are rigid; fillShape puts the
// scale into the shape's dimensions instead.
btTransform poseOf(const Transform* t) { return btTransform(toBt(t->rotation()), toBt(t->position())); }

// Counts the parents above a transform: 0 for a root, 2 for a grandchild.
int depthOf(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// For a shape carried by a rigidbody, rebuild has already taken the centre of mass out of `local`,
// so the product needs no further shift. For an object of its own, `local` stays identity and the
// result is the object's pose.
btTransform ColliderRec::worldTransform() const { return object->body->getWorldTransform() * local; }

// Undoes the shift to the centre of mass. With the centre at (0, 1, 0), an unrotated body
// simulated at (0, 5, 0) belongs to an object at (0, 4, 0).
btTransform BodyRec::objectTransform() const {
    return body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -com);
}

// ---- records, bodies, joints and stepping -----------------------------------------------

bool PhysicsWorld::Impl::pairAllowed(const BodyRec* a, const BodyRec* b) const {
    // A record whose layer masks are still zero pairs with nothing, and neither does a body
    // without colliders, which rebuild marks with noContacts. The mask test reads one direction,
    // a's mask against b's bit.
    if (!a || !b || !(a->layerMask & b->layerBit) || a == b || a->noContacts || b->noContacts) return false;
    // Finds the rigidbody record behind each side: the record itself, or the body a trigger hangs
    // from. Null means a static object, which is what the next two tests rely on.
    const BodyRec* ba = a->rb ? a : (a->standalone ? a->standalone->body : nullptr);
    const BodyRec* bb = b->rb ? b : (b->standalone ? b->standalone->body : nullptr);
    if (!ba && !bb) return false;  // two static things
    if (ba == bb) return false;    // a body and its own trigger
    // Solid objects need a dynamic side, because two kinematic or static ones cannot push each
    // other. Pairs with a trigger skip this test, so a kinematic body can still be sensed.
    if (!a->isTrigger && !b->isTrigger) {
        const bool dynA = ba && !ba->kinematic, dynB = bb && !bb->kinematic;
        if (!dynA && !dynB) return false;
    }
    return true;
}

// Copies each object's layer and collision mask into its record so the pair filter need not look
// them up. The layer must lie in 0..31 for the shift: layer 3 gives bit 8. Work beyond this walk
// happens just for solid objects in the world whose values changed.
void PhysicsWorld::Impl::refreshLayers() {
    const LayerTable& table = world.layers();
    changedLayers.clear();
    for (BodyRec* r : recs) {
        const int layer = layerOf(r);
        const uint32_t bit = 1u << layer, mask = table.collisionMask(layer);
        if (bit == r->layerBit && mask == r->layerMask) continue;
        r->layerBit = bit;
        r->layerMask = mask;
        if (r->inWorld && !r->isTrigger) changedLayers.push_back(r);  // triggers read layers as they sense
    }
    if (changedLayers.empty()) return;
    // The broadphase never offered the pairs the old layers ruled out: offer every overlap
    // again (the pair cache keeps the pairs it has, with their contacts).
    struct Offer : btBroadphaseAabbCallback {
        btBroadphaseProxy* self = nullptr;
        btOverlappingPairCache* cache = nullptr;
        bool process(const btBroadphaseProxy* other) override {
            // The pair cache runs its overlap filter on every offer, so a pair that is still ruled
            // out is not added, and one that it already holds is returned as it is.
            if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } offer;
    offer.cache = broadphase.getOverlappingPairCache();
    const btVector3 slack(0.1f, 0.1f, 0.1f);  // the broadphase pairs slightly fattened boxes
    for (BodyRec* r : changedLayers) {
        offer.self = r->body->getBroadphaseHandle();
        if (!offer.self) continue;
        broadphase.aabbTest(offer.self->m_aabbMin - slack, offer.self->m_aabbMax + slack, offer);
    }
}

// Builds the Bullet shape from the collider's dimensions times its world scale. Mirrored scales
// are made positive, and sizes are kept at 1e-4 or more so a flat collider still gives a valid
// shape. A box of size (2, 1, 1) scaled by (1, 3, 1) gets half extents (1, 1.5, 0.5).
void PhysicsWorld::Impl::fillShape(ColliderRec& c) {
    Collider* col = c.collider;
    Transform* t = col->transform();
    const Vector3 s = glm::abs(t->lossyScale());
    c.type = col->shapeType();
    switch (c.type) {
        case ColliderShape::Box: {
            const Vector3 h = static_cast<BoxCollider*>(col)->size() * s * 0.5f;
            c.halfExtents = toBt(glm::max(h, Vector3(1e-4f)));
            c.shape = std::make_unique<btBoxShape>(c.halfExtents);
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot stretch, so the largest scale decides: radius 0.5 under scale (1, 2,
            // 3) becomes 1.5.
            c.radius = std::max(1e-4f, static_cast<SphereCollider*>(col)->radius() * std::max({s.x, s.y, s.z}));
            c.shape = std::make_unique<btSphereShape>(c.radius);
            break;
        }
        case ColliderShape::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(col);
            c.axis = std::clamp(cap->direction(), 0, 2);
            // The two axes across the capsule; for axis 1 these are 2 and 0. The larger of their
            // scales widens the radius, while the capsule's own axis scales its height.
            const int o1 = (c.axis + 1) % 3, o2 = (c.axis + 2) % 3;
            c.radius = std::max(1e-4f, cap->radius() * std::max(s[o1], s[o2]));
            // The height includes both round ends. Height 2 with radius 0.5 leaves a straight part
            // of 1, so halfHeight is 0.5; a height below twice the radius gives 0, which is a
            // sphere. Bullet's constructors take the full straight length, hence the doubling
            // below.
            c.halfHeight = std::max(0.f, cap->height() * s[c.axis] * 0.5f - c.radius);
            if (c.axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(c.radius, 2 * c.halfHeight);
            else if (c.axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(c.radius, 2 * c.halfHeight);
            else c.shape = std::make_unique<btCapsuleShape>(c.radius, 2 * c.halfHeight);
            break;
        }
    }
}

// The centre goes through TransformPoint, so the object's scale and rotation move it; the rotation
// is used as it is. Shape size is not part of this pose.
btTransform PhysicsWorld::Impl::colliderPose(const Collider* col) const {
    Transform* t = col->transform();
    return btTransform(toBt(t->rotation()), toBt(t->TransformPoint(col->center())));
}

// Makes the massless object for a static collider or a trigger. It borrows the collider's shape,
// so fillShape must have run and the ColliderRec must outlive the object. The caller still has to
// insert the record and add it to the world.
std::unique_ptr<BodyRec> PhysicsWorld::Impl::makeStandalone(ColliderRec& c) {
    auto r = std::make_unique<BodyRec>();
    r->standalone = &c;
    r->order = nextOrder++;
    r->isTrigger = c.collider->isTrigger();
    r->depth = depthOf(c.collider->transform());
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
    info.m_friction = c.collider->material().friction;
    info.m_restitution = c.collider->material().bounciness;
    r->body = std::make_unique<btRigidBody>(info);
    r->body->setUserPointer(r.get());
    int flags = r->body->getCollisionFlags();
    if (r->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // In this function a body means a trigger carried by a rigidbody, since solid colliders join
    // the body's own shape. It is moved from outside as the body travels, so it is kinematic and
    // kept from falling asleep.
    if (c.body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        r->body->setActivationState(DISABLE_DEACTIVATION);
    }
    r->body->setCollisionFlags(flags);
    const btTransform pose = colliderPose(c.collider);
    r->body->setWorldTransform(pose);
    r->body->setInterpolationWorldTransform(pose);
    // The pose above already reflects this stamp, so syncMoved will not place the object again
    // until the transform changes.
    r->stamp = c.collider->transform()->changeStamp();
    return r;
}

// Gives a collider its shape and decides who carries it: the nearest rigidbody above it, or an
// object of its own. A rigidbody that has no record yet does not count; the collider then stands
// as static until addBody adds it again.
void PhysicsWorld::Impl::addCollider(Collider* col) {
    // Adding a collider that is already known rebuilds it from its current settings, so no second
    // record appears.
    if (colliders.count(col)) removeCollider(col, Removal::Rebuild);
    auto owned = std::make_unique<ColliderRec>();
    ColliderRec& c = *owned;
    c.collider = col;
    fillShape(c);
    Rigidbody* rb = col->gameObject()->GetComponentInParent<Rigidbody>();
    if (rb && rb->rec_) c.body = rb->rec_;
    if (c.body) c.body->hooksVersion = 0;  // its objects may be new to it
    // A solid collider just joins the list here. The combined shape, mass and centre are worked
    // out at the next flush, so adding ten colliders to a body costs one rebuild.
    if (c.body && !col->isTrigger()) {
        c.object = c.body;
        c.body->colliders.push_back(&c);
        c.body->shapeDirty = true;
        needsFlush = true;
    } else {
        c.own = makeStandalone(c);
        c.object = c.own.get();
        if (c.body) c.body->triggers.push_back(&c);
        insertRec(c.object);
        addToWorld(c.object);
    }
    // Moving the owner leaves the record at the same address, so the pointers to `c` stored in the
    // lists above stay good.
    colliders[col] = std::move(owned);
}

// Takes a collider out of the simulation; one without a record is ignored. An object of its own
// leaves the world at once, while a body that loses a solid part is marked for a rebuild.
void PhysicsWorld::Impl::removeCollider(Collider* col, Removal why) {
    auto it = colliders.find(col);
    if (it == colliders.end()) return;
    ColliderRec& c = *it->second;
    if (c.own) {
        removeFromWorld(c.own.get());
        eraseRec(c.own.get(), why != Removal::Teardown);
        if (c.body) c.body->triggers.erase(std::remove(c.body->triggers.begin(), c.body->triggers.end(), &c),
                                           c.body->triggers.end());
    } else if (c.body) {
        c.body->hooksVersion = 0;
        auto& list = c.body->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        c.body->shapeDirty = true;
        needsFlush = true;
    }
    // Has to come before the erase, while the collider's record can still be looked up.
    leavePairs(col, why);
    colliders.erase(it);
}

// Recomputes everything that follows from a body's colliders: centre of mass, inertia, shape,
// friction and pose. The body leaves the world first, because Bullet's contacts and bounding box
// belong to the old shape, and goes back in at the end. The object itself must not appear to move.
void PhysicsWorld::Impl::rebuild(BodyRec& r) {
    r.shapeDirty = false;
    Rigidbody* rb = r.rb;
    const bool wasInWorld = r.inWorld;
    removeFromWorld(&r);
    // Sorting by instance id makes the child order, and the collider whose material is used,
    // independent of the order in which colliders were added.
    std::sort(r.colliders.begin(), r.colliders.end(), [](const ColliderRec* x, const ColliderRec* y) {
        return x->collider->instanceId() < y->collider->instanceId();
    });
    // Shapes sit where their transforms say, relative to the body's transform; the body itself
    // stays where it was placed if it was placed by hand since the last step.
    const btTransform transformPose = poseOf(rb->transform());
    const btTransform objectPose = currentObjectPose(r);
    const btTransform invObject = transformPose.inverse();
    std::vector<btTransform> rel;
    btVector3 weighted(0, 0, 0);
    float volume = 0;
    for (ColliderRec* c : r.colliders) {
        // Collider poses are taken relative to the transform, not to the placed pose, because a
        // placement moves the body before its transform follows.
        rel.push_back(invObject * colliderPose(c->collider));
        const float v = volumeOf(*c);
        weighted += rel.back().getOrigin() * v;
        volume += v;
    }
    const btVector3 oldCom = r.com;
    // The automatic centre is the average of the collider origins weighted by volume: volume 1 at
    // x = 0 and volume 3 at x = 4 give x = 3. With no volume it falls back to the object's origin.
    r.com = rb->automaticCenterOfMass_ ? (volume > 0 ? weighted / volume : btVector3(0, 0, 0))
                                       : toBt(rb->centerOfMass_);
    // In automatic mode the computed centre is written back to the component, so its stored value
    // matches the one in use.
    if (!rb->automaticCenterOfMass_) r.com = toBt(rb->centerOfMass_);
    else rb->centerOfMass_ = toGlm(r.com);

    btCollisionShape* shape = nullptr;
    r.compound.reset();
    // Bullet takes a mass of zero as immovable, so a dynamic body gets at least a tiny one.
    const float mass = std::max(rb->mass_, 1e-6f);
    btVector3 inertia(0, 0, 0);
    const btTransform toCom(btQuaternion::getIdentity(), -r.com);
    if (r.colliders.empty()) {
        // Bullet needs a shape even for a body without colliders. The small sphere also supplies
        // an inertia, and noContacts keeps it from touching anything.
        if (!r.placeholder) r.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = r.placeholder.get();
        r.noContacts = true;
        r.placeholder->calculateLocalInertia(mass, inertia);
    } else {
        r.noContacts = false;
        // One unrotated collider centred on the centre of mass can serve as the body's shape
        // directly, without a compound around it. With an automatic centre its offset is zero by
        // construction, so just its rotation against the object matters.
        const btTransform only = toCom * rel[0];
        const bool simple = r.colliders.size() == 1 && only.getOrigin().length2() < 1e-12f &&
                            only.getRotation().getAngle() < 1e-6f;
        // From here on `local` is measured from the centre of mass, which worldTransform and the
        // compound's children both expect.
        for (size_t i = 0; i < r.colliders.size(); ++i) r.colliders[i]->local = toCom * rel[i];
        if (simple) {
            shape = r.colliders[0]->shape.get();
            r.colliders[0]->local = btTransform::getIdentity();
            shape->calculateLocalInertia(mass, inertia);
        } else {
            r.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.colliders.size()));
            for (size_t i = 0; i < r.colliders.size(); ++i) {
                ColliderRec* c = r.colliders[i];
                // Children go in list order, so a compound child index can be used directly as an
                // index into r.colliders.
                r.compound->addChildShape(c->local, c->shape.get());
                // Share the mass by volume; move each part's inertia to the centre (diagonal only).
                const float m = volume > 0 ? mass * volumeOf(*c) / volume : mass / r.colliders.size();
                btVector3 ci;
                c->shape->calculateLocalInertia(m, ci);
                // The parallel axis rule: a part of mass 2 at (3, 0, 0) adds (0, 18, 18) to its
                // own inertia, because distance from an axis resists turning about that axis.
                const btVector3 d = c->local.getOrigin();
                inertia += ci + m * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                              d.x() * d.x() + d.y() * d.y());
            }
            shape = r.compound.get();
        }
    }
    btRigidBody& b = *r.body;
    b.setCollisionShape(shape);
    if (!r.colliders.empty()) {
        // A Bullet body has one friction and one restitution, so the first collider in the sorted
        // list speaks for all of them.
        const PhysicMaterial& m = r.colliders[0]->collider->material();
        b.setFriction(m.friction);
        b.setRestitution(m.bounciness);
    }
    applySettings(r, mass, inertia);
    r.mass = mass;
    r.inertia = inertia;
    // Keep the object where it is: only the body's frame moved to the new centre.
    const btTransform pose = objectPose * btTransform(btQuaternion::getIdentity(), r.com);
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    r.frozenPosition = pose.getOrigin();  // frozen axes hold the new centre, not the old one
    // The pose now agrees with the transform at this stamp, so syncMoved leaves the body alone.
    r.stamp = rb->transform()->changeStamp();
    r.depth = depthOf(rb->transform());
    eraseRec(&r);
    insertRec(&r);
    if (wasInWorld || !r.inWorld) addToWorld(&r);
    if (oldCom != r.com)
        for (JointRec* j : r.joints) dropConstraint(*j);
}

// Copies the Rigidbody's settings to the Bullet body. The mass and inertia come from the caller
// because they depend on the colliders, and r.colliders must be final because the swept test reads
// it.
void PhysicsWorld::Impl::applySettings(BodyRec& r, float mass, const btVector3& inertia) {
    Rigidbody* rb = r.rb;
    btRigidBody& b = *r.body;
    r.kinematic = rb->isKinematic_;
    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // With zero mass the solver cannot push the body; its motion comes from the poses it is
        // given. It stays awake so those moves are noticed.
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setMassProps(mass, inertia);
        if (rb->sleepThreshold_ <= 0) {
            b.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Bullet's ordinary activation calls do not leave DISABLE_DEACTIVATION, so a body that
            // was kinematic or sleepless has to be forced back to the normal state before it can
            // sleep.
            if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
            b.activate(true);
        }
    }
    // Written after setMassProps, which marks a massless body as static. These flags were read
    // before that call and replace the mark, so a kinematic body remains kinematic.
    b.setCollisionFlags(flags);
    // Bullet's own damping is off because beforeStep applies drag to the velocities; with both, a
    // body would be slowed twice.
    b.setDamping(0, 0);
    // Energy per kilogram e = v^2 / 2: the speed below which the body counts as resting.
    const float rest = std::sqrt(2 * std::max(rb->sleepThreshold_, 0.f));
    b.setSleepingThresholds(rest, rest);
    const RigidbodyConstraints k = rb->constraints_;
    // A factor of 0 stops the solver from changing velocity along that world axis; afterStep also
    // puts the position back on it.
    b.setLinearFactor(btVector3(k.has(RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                k.has(RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                k.has(RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    b.setAngularFactor(btVector3(k.has(RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                 k.has(RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                 k.has(RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // The flag matters as much as the vector: without it Bullet would hand the world's gravity
    // back to the body, for instance when the body is added to the world again.
    if (rb->useGravity_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(dynamics->getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    if (rb->collisionDetectionMode_ != CollisionDetectionMode::Discrete && !r.colliders.empty()) {
        float smallest = 1e30f;
        for (ColliderRec* c : r.colliders)
            smallest = std::min(smallest, c->type == ColliderShape::Box ? c->halfExtents.minAxis() : c->radius);
        b.setCcdMotionThreshold(smallest * 0.5f);
        b.setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        // A zero threshold turns Bullet's swept test off, so a body switched back to discrete
        // detection loses its earlier values.
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
    }
    // beforeStep turns torques into spin with the world-space inertia, which Bullet derives here
    // from the new local inertia and the rotation.
    b.updateInertiaTensor();
    r.frozenPosition = b.getWorldTransform().getOrigin();
}

// Creates the record for a Rigidbody with a placeholder shape, takes over the colliders below it,
// then builds the real shape and enters the world. Velocities are set last, from the values kept
// on the component.
void PhysicsWorld::Impl::addBody(Rigidbody* rb) {
    needsFlush = true;  // joints waiting for this body may connect now
    auto owned = std::make_unique<BodyRec>();
    BodyRec& r = *owned;
    r.rb = rb;
    r.order = nextOrder++;
    r.depth = depthOf(rb->transform());
    r.placeholder = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, r.placeholder.get());
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserPointer(&r);
    r.body->setWorldTransform(poseOf(rb->transform()));
    // Set before the colliders are taken over, because addCollider reads rec_ to find their body.
    rb->rec_ = &r;
    bodies.push_back(std::move(owned));
    insertRec(&r);
    // Colliders already in the world below this body now belong to it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
        if (c->physics_ && c->gameObject()->GetComponentInParent<Rigidbody>() == rb) addCollider(c);
    rebuild(r);
    // removeBody stores the velocities on the component, so a body taken out and added again
    // carries on with its old motion.
    r.body->setLinearVelocity(toBt(rb->velocity_));
    r.body->setAngularVelocity(toBt(rb->angularVelocity_));
    // Both ends of the interpolation start at the same pose, so nothing is blended from a stale
    // position before the first step.
    rb->previousPosition_ = rb->currentPosition_ = rb->transform()->position();
    rb->previousRotation_ = rb->currentRotation_ = rb->transform()->rotation();
}

// Undoes addBody in dependency order: pose and velocity are saved, constraints are dropped,
// colliders let go, and then the Bullet body leaves the world and the record dies. A Rigidbody
// without a record is ignored.
void PhysicsWorld::Impl::removeBody(Rigidbody* rb, Removal why) {
    BodyRec* r = rb->rec_;
    if (!r) return;
    // An equal stamp means nobody moved the transform after the placement; otherwise the later
    // move wins and the placed pose is dropped.
    if (r->placed && why != Removal::Teardown && rb->transform()->changeStamp() == r->stamp) {
        // It leaves before the step that would have moved its transform there.
        const btTransform pose = r->objectTransform();
        rb->transform()->SetPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
    }
    rb->velocity_ = toGlm(r->body->getLinearVelocity());
    rb->angularVelocity_ = toGlm(r->body->getAngularVelocity());
    for (auto& j : joints)
        if (j->a == r || j->b == r) dropConstraint(*j);
    // The colliders are copied out first, because removing them destroys the records that the
    // body's two lists point to.
    std::vector<Collider*> members;
    for (ColliderRec* c : r->colliders) members.push_back(c->collider);
    for (ColliderRec* c : r->triggers) members.push_back(c->collider);
    for (Collider* c : members) {
        auto& rec = colliders.at(c);
        leavePairs(c, why);  // before the record forgets which body the collider had
        rec->body = nullptr;
        removeColliderUnchecked(c, why != Removal::Teardown);
    }
    r->colliders.clear();
    r->triggers.clear();
    removeFromWorld(r);
    eraseRec(r, why != Removal::Teardown);
    rb->rec_ = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [r](auto& b) { return b.get() == r; }));
    // When the body goes but its colliders stay, they are added again. rec_ is null by now, so
    // addCollider cannot tie them to the record just erased.
    if (why != Removal::Rebuild) return;
    for (Collider* c : members)
        if (c->physics_ && !c->destroyRequested()) addCollider(c);
}

// Drops a collider's record without touching its body's lists or its contact pairs; removeBody has
// dealt with the pairs itself and clears the lists afterwards.
void PhysicsWorld::Impl::removeColliderUnchecked(Collider* c, bool unwatch) {
    auto it = colliders.find(c);
    if (it == colliders.end()) return;
    if (it->second->own) {
        removeFromWorld(it->second->own.get());
        eraseRec(it->second->own.get(), unwatch);
    }
    colliders.erase(it);
}

// Takes the constraint out of Bullet but keeps the joint's record and rest frames, so a later
// flush can rebuild it with the same rest pose. It is harmless on a joint that never connected:
// both ends are null.
void PhysicsWorld::Impl::dropConstraint(JointRec& j) {
    needsFlush = true;
    if (j.constraint) dynamics->removeConstraint(j.constraint.get());
    j.constraint.reset();
    auto detach = [&](BodyRec* r) {
        if (r) r->joints.erase(std::remove(r->joints.begin(), r->joints.end(), &j), r->joints.end());
    };
    detach(j.a);
    detach(j.b);
    j.a = j.b = nullptr;
}

// Connects a joint if both ends are ready, and otherwise returns quietly so that a later flush can
// try again. A body waiting for a rebuild is not ready, because its centre of mass, which the
// frames below need, may still change.
void PhysicsWorld::Impl::tryBuild(JointRec& j) {
    Joint* joint = j.joint;
    Rigidbody* own = joint->GetComponent<Rigidbody>();
    if (!own || !own->rec_ || own->rec_->shapeDirty) return;
    Rigidbody* other = joint->connectedBody.get();
    if (joint->connectedBody.wasDestroyed()) return;  // its partner is gone: the joint is broken
    if (other && (!other->rec_ || other->rec_->shapeDirty)) return;
    BodyRec* a = own->rec_;
    BodyRec* b = other ? other->rec_ : nullptr;
    if (a == b) return;
    if (!j.hasFrames) {
        // The rest frame, in each object's coordinates, from the poses at creation.
        Transform* t = joint->transform();
        // Builds a right-handed frame at the anchor in world space, with x along the joint's axis.
        // The helper direction fixes how the other two axes are turned around it.
        btVector3 x = toBt(glm::normalize(t->TransformDirection(joint->axis)));
        btVector3 helper = toBt(t->TransformDirection(Vector3(0, 1, 0)));
        if (auto* cj = dynamic_cast<CharacterJoint*>(joint)) helper = toBt(t->TransformDirection(cj->swingAxis));
        // Removing the part of the helper that lies along x leaves a direction at right angles to
        // it. If the two are parallel, as with axis (0, 1, 0) and the default helper, nothing is
        // left and a world axis not close to x is used instead.
        btVector3 z = helper - x * x.dot(helper);
        if (z.length2() < 1e-8f) z = x.cross(std::abs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
        z.normalize();
        btVector3 y = z.cross(x);
        btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
        // Shifting the columns from x, y, z to y, z, x puts the joint's axis third and keeps the
        // frame right-handed.
        if (dynamic_cast<HingeJoint*>(joint)) {
            // The hinge turns about the frame's third axis.
            basis = btMatrix3x3(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
        }
        if (auto* cj = dynamic_cast<CharacterJoint*>(joint)) {
            const float mid = glm::radians(0.5f * (cj->lowTwistLimit.limit + cj->highTwistLimit.limit));
            basis = basis * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid));
        }
        const btTransform frame(basis, toBt(t->TransformPoint(joint->anchor)));
        // Both ends store the same world frame, each in its own object's coordinates, so they
        // coincide exactly in the rest pose. Without a partner, frame B stays in world
        // coordinates.
        j.frameA = poseOf(own->transform()).inverse() * frame;
        j.frameB = other ? poseOf(other->transform()).inverse() * frame : frame;
        j.hasFrames = true;
    }
    // Bullet wants frames relative to the centre of mass. With the centre at (0, 1, 0), an anchor
    // at (0, 3, 0) in the object becomes (0, 2, 0). This is redone at every build because the
    // centre may have moved since the last one.
    const btTransform fa = btTransform(btQuaternion::getIdentity(), -a->com) * j.frameA;
    const btTransform fb = b ? btTransform(btQuaternion::getIdentity(), -b->com) * j.frameB : j.frameB;
    btRigidBody& ra = *a->body;
    btRigidBody& rbB = b ? *b->body : btTypedConstraint::getFixedBody();
    if (auto* cj = dynamic_cast<CharacterJoint*>(joint)) {
        auto c = std::make_unique<btConeTwistConstraint>(ra, rbB, fa, fb);
        // Bullet takes a single twist span for both directions, so half the distance between the
        // limits is passed: -20 and 70 give 45 degrees.
        const float twist = glm::radians(0.5f * std::abs(cj->highTwistLimit.limit - cj->lowTwistLimit.limit));
        c->setLimit(glm::radians(std::abs(cj->swing1Limit.limit)), glm::radians(std::abs(cj->swing2Limit.limit)),
                    twist);
        j.constraint = std::move(c);
    } else if (auto* hj = dynamic_cast<HingeJoint*>(joint)) {
        auto c = std::make_unique<btHingeConstraint>(ra, rbB, fa, fb);
        // Without useLimits the hinge keeps Bullet's default, which lets it turn freely.
        if (hj->useLimits) c->setLimit(glm::radians(hj->limits.min), glm::radians(hj->limits.max), 1.0f, 0.9f);
        j.constraint = std::move(c);
    } else {
        j.constraint = std::make_unique<btFixedConstraint>(ra, rbB, fa, fb);
    }
    // Both bodies list the joint, so hold can reach its neighbours and dropConstraint can detach
    // it from each side.
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
    // The second argument switches off collisions between the linked bodies, hence the negation.
    dynamics->addConstraint(j.constraint.get(), !joint->enableCollision);
    // A sleeping body would not respond to its new constraint, so both ends are woken.
    ra.activate(true);
    if (b) b->body->activate(true);
}

// Brings bodies up to date before joints, since tryBuild refuses a body whose shape is still
// dirty. Constraints dropped by a rebuild are picked up again by the joint loop of the same call.
void PhysicsWorld::Impl::flush() {
    // Only a shape change, a new body or a joint added or dropped can give this walk work.
    if (!needsFlush) return;
    // Cleared before the work, so a request raised during the walk survives and leads to another
    // one.
    needsFlush = false;
    for (auto& b : bodies)
        if (b->shapeDirty) rebuild(*b);
    for (auto& j : joints)
        if (!j->constraint) tryBuild(*j);
}

// Moves the body now and leaves its transform for afterStep to update. A null position or rotation
// keeps the current one, so two calls that set one each add up.
void PhysicsWorld::Impl::place(BodyRec& r, const Vector3* position, const Quaternion* rotation) {
    // The pose below uses the centre of mass, which a pending rebuild may change.
    if (r.shapeDirty) flush();
    Transform* t = r.rb->transform();
    const btTransform transformPose = poseOf(t);
    const btTransform object = currentObjectPose(r);
    const btTransform next(rotation ? toBt(glm::normalize(*rotation)) : object.getRotation(),
                           position ? toBt(*position) : object.getOrigin());
    const btTransform pose = next * btTransform(btQuaternion::getIdentity(), r.com);
    btRigidBody& b = *r.body;
    // A dynamic body sweeps there during the step from where it was before its first placement;
    // a kinematic one jumps.
    if (!r.kinematic && !r.placed)
        b.setInterpolationWorldTransform(object * btTransform(btQuaternion::getIdentity(), r.com));
    // With both poses equal Bullet sees no distance travelled, so a kinematic body gets no
    // velocity from the jump.
    if (r.kinematic) b.setInterpolationWorldTransform(pose);
    b.setWorldTransform(pose);
    if (!r.kinematic) b.activate(true);
    r.frozenPosition = pose.getOrigin();
    r.placed = true;
    // Remembering the stamp lets a later change of the transform be recognised, and that change
    // then overrides the placement.
    r.stamp = t->changeStamp();
    if (r.inWorld) updateAabb(r);
    // Its triggers keep their place on it, so the step senses them where the body now is.
    const btTransform toNext = next * transformPose.inverse();
    for (ColliderRec* c : r.triggers) {
        BodyRec& tr = *c->own;
        const btTransform at = toNext * colliderPose(c->collider);
        tr.body->setWorldTransform(at);
        tr.body->setInterpolationWorldTransform(at);
        if (tr.inWorld) updateAabb(tr);
    }
}

// The reverse of afterStep: takes the pose from the transform into Bullet. A dynamic body is woken
// and keeps its velocity, and both its poses are set so the jump is not read as motion.
void PhysicsWorld::Impl::placeFromTransform(BodyRec& r) {
    btRigidBody& b = *r.body;
    if (r.standalone) {
        b.setWorldTransform(colliderPose(r.standalone->collider));
        if (!r.standalone->body) b.setInterpolationWorldTransform(b.getWorldTransform());
    } else {
        const btTransform pose = poseOf(r.rb->transform()) * btTransform(btQuaternion::getIdentity(), r.com);
        b.setWorldTransform(pose);
        if (!r.kinematic) {
            b.setInterpolationWorldTransform(pose);
            b.activate(true);
        }
        r.frozenPosition = pose.getOrigin();
        r.placed = false;  // the transform was moved after the placement: it wins
    }
    if (r.inWorld) updateAabb(r);
}

// Triggers live in a collision world of their own, so their boxes must be updated there. The
// simulation does not refresh the boxes of resting objects, which is why code that moves one calls
// this.
void PhysicsWorld::Impl::updateAabb(BodyRec& r) {
    if (r.isTrigger) triggerWorld->updateSingleAabb(r.body.get());
    else dynamics->updateSingleAabb(r.body.get());
}

// Finds objects whose transform changed since their record last saw it. The world-wide stamp makes
// the usual case, nothing moved, a single comparison.
void PhysicsWorld::Impl::syncMoved() {
    if (Transform::lastWatchedChangeStamp(world) == syncedStamp) return;  // nothing moved since the last walk
    syncedStamp = Transform::lastWatchedChangeStamp(world);
    for (BodyRec* r : recs) {
        const Transform* t = r->transform;
        const uint64_t stamp = t->changeStamp();
        if (stamp != r->stamp) {
            r->stamp = stamp;
            placeFromTransform(*r);
        }
    }
}

// Feeds everything gathered since the last step into Bullet: moved transforms, move targets, and
// pending forces turned into velocity changes.
void PhysicsWorld::Impl::beforeStep(float dt) {
    syncMoved();
    for (BodyRec* r : recs) {
        if (!r->rb) continue;
        Rigidbody& rb = *r->rb;
        btRigidBody& b = *r->body;
        r->movedKinematic = false;
        if (r->hasMoveTarget) {
            r->hasMoveTarget = false;
            r->movedKinematic = r->kinematic;
            b.setWorldTransform(r->moveTarget);
            // A kinematic body keeps its old interpolation pose, from which Bullet works out the
            // velocity of the move and so pushes what it meets. A dynamic body gets both poses and
            // simply jumps.
            if (!r->kinematic) {
                b.setInterpolationWorldTransform(r->moveTarget);
                r->frozenPosition = r->moveTarget.getOrigin();
            }
        }
        if (!r->kinematic) {
            const float invMass = b.getInvMass();
            // Forces and accelerations act over the step, while impulses and velocity changes act
            // at once. On a mass of 2 with a step of 0.02, a force of 10 adds a speed of 0.1 and
            // an impulse of 10 adds 5.
            const btVector3 dv = (toBt(rb.pendingForce_) * invMass + toBt(rb.pendingAcceleration_)) * dt +
                                 toBt(rb.pendingImpulse_) * invMass + toBt(rb.pendingVelocityChange_);
            const btVector3 dw =
                b.getInvInertiaTensorWorld() * (toBt(rb.pendingTorque_) * dt + toBt(rb.pendingAngularImpulse_)) +
                toBt(rb.pendingAngularAcceleration_) * dt + toBt(rb.pendingAngularVelocityChange_);
            // A sleeping body is woken just when a push is not practically zero, so an idle one
            // stays asleep.
            if (!dv.fuzzyZero() || !dw.fuzzyZero()) b.activate(true);
            // The factor removes pushes along frozen axes. Drag 1 over a step of 0.02 keeps 98
            // percent of the speed; the clamp at 0 stops a large drag from reversing the motion.
            btVector3 v = (b.getLinearVelocity() + dv * b.getLinearFactor()) * std::max(0.f, 1 - rb.drag_ * dt);
            btVector3 w = (b.getAngularVelocity() + dw * b.getAngularFactor()) *
                          std::max(0.f, 1 - rb.angularDrag_ * dt);
            const float wLen = w.length();
            // Scales the whole vector, so the axis of spin is kept: a spin of 14 under a limit of
            // 7 is halved.
            if (wLen > rb.maxAngularVelocity_ && wLen > 0) w *= rb.maxAngularVelocity_ / wLen;
            b.setLinearVelocity(v);
            b.setAngularVelocity(w);
            // Comes after the pushes are applied, so the velocity that hold saves and release
            // gives back already includes them.
            if (r->placed) hold(*r, dt);
        }
        // Cleared for kinematic bodies too; otherwise pushes would pile up and go off together
        // once the body turned dynamic.
        rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingImpulse_ = rb.pendingVelocityChange_ = Vector3(0);
        rb.pendingTorque_ = rb.pendingAngularAcceleration_ = rb.pendingAngularImpulse_ =
            rb.pendingAngularVelocityChange_ = Vector3(0);
        if (!r->held) r->velocityBeforeStep = b.getLinearVelocity();
    }
}

void PhysicsWorld::Impl::hold(BodyRec& r, float dt) {
    btRigidBody& b = *r.body;
    r.held = true;
    r.heldVelocity = b.getLinearVelocity();
    r.heldAngularVelocity = b.getAngularVelocity();
    // It travels from where it was to its place at the speed that takes it there in the step, as
    // a body far heavier than its limbs that the scenery does not stop (Dispatcher::needsResponse):
    // the joints feel that motion and carry the limbs along at once (a kinematic body there
    // left them a step behind).
    const btTransform from = b.getInterpolationWorldTransform(), to = b.getWorldTransform();
    r.heldTarget = to;
    btVector3 v(0, 0, 0), w(0, 0, 0);
    // Half a metre in a step of 0.02 gives 25 metres per second. A step of zero length leaves both
    // velocities at zero.
    if (dt > 0) btTransformUtil::calculateVelocity(from, to, dt, v, w);
    b.setWorldTransform(from);
    b.setLinearVelocity(v * b.getLinearFactor());
    b.setAngularVelocity(w * b.getAngularFactor());
    // At a thousand times its mass the body hardly yields to its joints: a mass of 2 pulls its
    // limbs like 2000.
    b.setMassProps(r.mass * kHeldMassFactor, r.inertia * kHeldMassFactor);
    // Gravity would bend the path away from the target during the step.
    b.setGravity(btVector3(0, 0, 0));
    b.updateInertiaTensor();
    // Sleeping neighbours would miss the pull of the joints.
    for (JointRec* j : r.joints)
        for (BodyRec* other : {j->a, j->b})
            if (other && other != &r && !other->kinematic) other->body->activate(true);
    r.velocityBeforeStep = v;
}

// Ends what hold began: restores mass, gravity and velocity, and sets the body exactly on its
// target. The joints have felt the motion by then, but the speed of the journey must not stay with
// the body.
void PhysicsWorld::Impl::release(BodyRec& r) {
    btRigidBody& b = *r.body;
    r.held = false;
    b.setMassProps(r.mass, r.inertia);
    if (r.rb->useGravity_) b.setGravity(dynamics->getGravity());
    b.updateInertiaTensor();
    b.setWorldTransform(r.heldTarget);  // its limbs' pull moved it a hair's breadth at most
    b.setLinearVelocity(r.heldVelocity);
    b.setAngularVelocity(r.heldAngularVelocity);
    // With both poses equal, the trip just made is not counted as motion again.
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.activate(true);
}

// Writes the simulated poses back to the transforms, then lets carried colliders follow and
// records every stamp, so that these writes are not mistaken for outside moves by the next
// syncMoved.
void PhysicsWorld::Impl::afterStep() {
    for (BodyRec* r : recs) {
        if (!r->rb) continue;
        btRigidBody& b = *r->body;
        Rigidbody& rb = *r->rb;
        const bool placed = r->placed;
        r->placed = false;
        if (r->held) release(*r);
        if (r->kinematic) {
            // The transform leads a kinematic body, so it is written just when a move target or a
            // placement put the body somewhere the transform does not know about.
            if (r->movedKinematic || placed) {
                const btTransform pose = r->objectTransform();
                rb.transform()->SetPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
            }
            continue;
        }
        // Shifted before the check for sleep, so a body that has come to rest ends up with equal
        // poses and is no longer interpolated.
        rb.previousPosition_ = rb.currentPosition_;
        rb.previousRotation_ = rb.currentRotation_;
        if (!b.isActive() && !placed) continue;
        const btVector3 lf = b.getLinearFactor();
        // Corrections in the solver can still nudge the position on a frozen axis, so the stored
        // coordinate is put back and the speed along it cleared.
        if (lf.x() == 0 || lf.y() == 0 || lf.z() == 0) {
            btTransform w = b.getWorldTransform();
            btVector3 p = w.getOrigin(), v = b.getLinearVelocity();
            for (int i = 0; i < 3; ++i)
                if (lf[i] == 0) {
                    p[i] = r->frozenPosition[i];
                    v[i] = 0;
                }
            w.setOrigin(p);
            b.setWorldTransform(w);
            b.setLinearVelocity(v);
        }
        const btTransform pose = r->objectTransform();
        rb.currentPosition_ = toGlm(pose.getOrigin());
        rb.currentRotation_ = toGlm(pose.getRotation());
        rb.transform()->SetPositionAndRotation(rb.currentPosition_, rb.currentRotation_);
    }
    // Triggers and static colliders carried along by the bodies' objects follow them.
    for (BodyRec* r : recs) {
        const Transform* t = r->transform;
        const uint64_t stamp = t->changeStamp();
        if (stamp != r->stamp && r->standalone) placeFromTransform(*r);
        r->stamp = stamp;
    }
    syncedStamp = Transform::lastWatchedChangeStamp(world);
}

// ---- PhysicsWorld -----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
    // The two Bullet worlds keep plain pointers to the dispatcher, broadphases and configuration
    // held in Impl, so the dispatcher has to exist before either world is made.
    Impl& i = *impl_;
    i.dispatcher = std::make_unique<Impl::Dispatcher>(&i.config, &i);
    i.dynamics = std::make_unique<Impl::Dynamics>(i.dispatcher.get(), &i.broadphase, &i.solver, &i.config);
    i.dynamics->impl = &i;
    // Static and sleeping objects keep their boxes: ours are placed (and their boxes updated)
    // whenever they are moved by hand.
    i.dynamics->setForceUpdateAllAabbs(false);
    i.triggerBroadphase.m_deferedcollide = true;  // it is never asked for pairs: moves cost no search
    // Triggers never pair with each other through this broadphase; it just answers questions about
    // what overlaps a box.
    i.triggerBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(&i.noPairs);
    i.triggerWorld = std::make_unique<btCollisionWorld>(i.dispatcher.get(), &i.triggerBroadphase, &i.config);
    i.filter.impl = &i;
    i.dynamics->getPairCache()->setOverlapFilterCallback(&i.filter);
    i.dynamics->setGravity(btVector3(0, -9.81f, 0));
    // Stands until the first FixedStep, which sets the count anew at every step.
    i.dynamics->getSolverInfo().m_numIterations = kSolverIterations;
    // The callback holds a plain pointer to this world, so the destructor has to clear it.
    world.drawnPoses().setSource([this](float fraction, DrawnPoses& out) { fillDrawnPoses(fraction, out); });
}

// Gives the renderer a correction for each interpolated body, without touching the transform that
// game code reads. Bodies that did not move in the last step need none.
void PhysicsWorld::fillDrawnPoses(float fraction, DrawnPoses& out) const {
    for (const BodyRec* r : impl_->recs) {
        const Rigidbody* rb = r->rb;
        if (!rb || r->kinematic || rb->interpolation_ != RigidbodyInterpolation::Interpolate) continue;
        if (rb->previousPosition_ == rb->currentPosition_ && rb->previousRotation_ == rb->currentRotation_) continue;
        // In the test below, the absolute value makes q and -q count as equal, since both stand
        // for the same rotation.
        const Transform* t = rb->transform();
        // Moved by hand since the step (a teleport): drawn where it is.
        if (glm::distance(t->position(), rb->currentPosition_) > 1e-4f ||
            std::abs(glm::dot(t->rotation(), rb->currentRotation_)) < 1 - 1e-6f)
            continue;
        const Matrix4 drawn = glm::translate(Matrix4(1), rb->InterpolatedPosition(fraction)) *
                              glm::mat4_cast(rb->InterpolatedRotation(fraction));
        const Matrix4 now = glm::translate(Matrix4(1), rb->currentPosition_) * glm::mat4_cast(rb->currentRotation_);
        // The correction moves the current pose to the drawn one: drawn at x = 0.25 while the body
        // is at x = 1, it is a shift of -0.75. Both matrices lack scale, so the object's own scale
        // is unaffected.
        out.Set(t, drawn * glm::inverse(now));
    }
}

// Constraints go before the bodies they link, and the bodies leave the world before their records
// are destroyed. Clearing the back pointers keeps components that outlive this world from calling
// into it.
PhysicsWorld::~PhysicsWorld() {
    world_.drawnPoses().clearSource();
    Impl& i = *impl_;
    for (auto& j : i.joints) {
        if (j->constraint) i.dynamics->removeConstraint(j->constraint.get());
        j->joint->physics_ = nullptr;
    }
    for (BodyRec* r : i.recs) i.removeFromWorld(r);
    for (auto& [c, rec] : i.colliders) const_cast<Collider*>(c)->physics_ = nullptr;
    for (auto& b : i.bodies) {
        b->rb->physics_ = nullptr;
        b->rb->rec_ = nullptr;
    }
}

// Creates the physics system at first use, so a scene without physics components need not set one
// up.
PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
    return *world.AddSystem(std::make_unique<PhysicsWorld>(world));
}

// Runs one step in a fixed order: the flush comes first so that layers, poses and forces apply to
// finished bodies, and contacts are reported last, when the transforms already show the result.
void PhysicsWorld::FixedStep(float dt) {
    Impl& i = *impl_;
    i.deliverPendingExits();  // before this step's contacts, so a collider back already re-enters after
    i.flush();
    i.refreshLayers();  // layers or the matrix may have changed since the last step
    i.beforeStep(dt);
    // The asset is looked up once, at the first step, but its value is read at every step, so
    // edits to it take effect while an asset that appears later is not picked up.
    if (!settingsLooked_) {
        settingsLooked_ = true;
        const auto all = world_.assets().FindAll<PhysicsSettings>();
        if (!all.empty()) settings_ = all.front();
    }
    const int iterations = settings_ ? settings_->solverIterations : kSolverIterations;
    // At least one pass, whatever the asset says.
    i.dynamics->getSolverInfo().m_numIterations = std::max(1, iterations);
    const auto start = std::chrono::steady_clock::now();
    i.senseSeconds = 0;
    // With zero substeps allowed, Bullet advances once by exactly dt and does not split or save up
    // time.
    i.dynamics->stepSimulation(dt, 0, dt);
    // Time counted as sensing during the step is taken off, so stepSeconds_ covers the simulation
    // alone.
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - i.senseSeconds;
    ++steps_;
    i.afterStep();
    i.reportContacts();
}

Vector3 PhysicsWorld::gravity() const { return toGlm(impl_->dynamics->getGravity()); }
void PhysicsWorld::setGravity(const Vector3& g) {
    impl_->dynamics->setGravity(toBt(g));
    for (auto& b : impl_->bodies) b->body->activate(true);
}

void PhysicsWorld::addCollider(Collider* c) { impl_->addCollider(c); }
void PhysicsWorld::removeCollider(Collider* c, Removal why) { impl_->removeCollider(c, why); }
void PhysicsWorld::deliverPendingExits() { impl_->deliverPendingExits(); }
void PhysicsWorld::addBody(Rigidbody* rb) { impl_->addBody(rb); }
void PhysicsWorld::removeBody(Rigidbody* rb, Removal why) { impl_->removeBody(rb, why); }

void PhysicsWorld::placeBody(Rigidbody* rb, const Vector3* position, const Quaternion* rotation) {
    if (rb->rec_) impl_->place(*rb->rec_, position, rotation);
}

// Reports a placement that the transform does not show yet. On false the two outputs are left
// untouched: there is no record, no placement, or the transform was moved afterwards.
bool PhysicsWorld::placedPose(const Rigidbody* rb, Vector3& position, Quaternion& rotation) const {
    const BodyRec* r = rb->rec_;
    if (!r || !r->placed || rb->transform()->changeStamp() != r->stamp) return false;
    const btTransform pose = r->objectTransform();
    position = toGlm(pose.getOrigin());
    rotation = toGlm(pose.getRotation());
    return true;
}

// Just marks the body; several changed settings between two flushes cost one rebuild.
void PhysicsWorld::bodyChanged(Rigidbody* rb) {
    if (rb->rec_) rb->rec_->shapeDirty = true;
    impl_->needsFlush = true;
}

// The constraint is made by the next flush that finds both bodies ready.
void PhysicsWorld::addJoint(Joint* j) {
    auto rec = std::make_unique<JointRec>();
    rec->joint = j;
    impl_->needsFlush = true;
    impl_->joints.push_back(std::move(rec));
}

void PhysicsWorld::removeJoint(Joint* j) {
    auto& list = impl_->joints;
    auto it = std::find_if(list.begin(), list.end(), [j](auto& r) { return r->joint == j; });
    if (it == list.end()) return;
    // Dropped before the record is erased, since Bullet and both bodies still point to it.
    impl_->dropConstraint(**it);
    list.erase(it);
}

// Returns 0 for a joint that is not connected. A hinge reports its own angle; other joints compare
// their two rest frames, which coincide in the rest pose.
float PhysicsWorld::jointAngle(const Joint* j) const {
    for (auto& r : impl_->joints) {
        if (r->joint != j || !r->constraint) continue;
        if (auto* h = dynamic_cast<btHingeConstraint*>(r->constraint.get())) return glm::degrees(h->getHingeAngle());
        // The twist of B's frame about the first axis of A's frame.
        const btTransform wa = r->a->objectTransform() * r->frameA;
        const btTransform wb = r->b ? r->b->objectTransform() * r->frameB : r->frameB;
        const btQuaternion rel = wa.getRotation().inverse() * wb.getRotation();
        // Takes the turn about x and leaves the swing out. A pure twist of 60 degrees has x = 0.5
        // and w = 0.866; the arctangent gives 30, doubled to 60.
        return glm::degrees(2 * std::atan2(rel.x(), rel.w()));
    }
    return 0;
}

Rigidbody* PhysicsWorld::attachedBody(const Collider* c) const { return impl_->attached(c); }

// Counts every simulation object, static colliders and triggers included.
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->recs.size()); }
int PhysicsWorld::constraintCount() const { return impl_->dynamics->getNumConstraints(); }

}  // namespace sk
