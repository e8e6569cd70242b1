#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace sk {

using namespace physics_detail;

namespace {

constexpr float kMaxQueryDistance = 1e5f;
constexpr int kSolverIterations = 20;  // jointed ragdolls sag past their limits with fewer
// Points within the breaking distance count as touching: the step that first resolves an
// impact then also reports it, with the velocities from before the impact.
constexpr float kTouching = 0.02f;

btTransform poseOf(const Transform* t) { return btTransform(toBt(t->rotation()), toBt(t->position())); }

int depthOf(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}

BodyRec* recOf(const btCollisionObject* o) { return static_cast<BodyRec*>(o->getUserPointer()); }

// ---- exact shape queries ----------------------------------------------------------------

bool raySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
    const btVector3 m = o - c;
    const float b = m.dot(d);
    const float cc = m.length2() - r * r;
    if (cc <= 0 || b > 0) return false;  // starts inside, or points away
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

// Local frame of a capsule: its axis along Y.
btVector3 toCapsuleFrame(const btVector3& v, int axis) {
    if (axis == 0) return {v.y(), v.x(), v.z()};
    if (axis == 2) return {v.x(), v.z(), v.y()};
    return v;
}

btVector3 closestOnSegment(const btVector3& p, float hh) {
    return {0, std::clamp<float>(p.y(), -hh, hh), 0};
}

// Ray against one collider in world space; a ray that starts inside (or on) it misses, so a
// cast from just past a surface moves on to the next collider.
bool rayCollider(const ColliderRec& c, const btVector3& from, const btVector3& dir, float maxDistance, float& t,
                 btVector3& normal) {
    const btTransform w = c.worldTransform();
    if (c.type == ColliderShape::Sphere) {
        if (!raySphere(from, dir, w.getOrigin(), c.radius, t) || t > maxDistance) return false;
        normal = (from + dir * t - w.getOrigin()).normalized();
        return true;
    }
    const btMatrix3x3 inv = w.getBasis().transpose();
    const btVector3 o = inv * (from - w.getOrigin());
    const btVector3 d = inv * dir;
    if (c.type == ColliderShape::Box) {
        const btVector3& h = c.halfExtents;
        if (std::abs(o.x()) <= h.x() && std::abs(o.y()) <= h.y() && std::abs(o.z()) <= h.z()) return false;
        float tEnter = -1e30f, tExit = 1e30f;
        int enterAxis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > h[i]) return false;
                continue;
            }
            float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tEnter) {
                tEnter = t1;
                enterAxis = i;
            }
            tExit = std::min(tExit, t2);
        }
        if (enterAxis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxDistance) return false;
        btVector3 n(0, 0, 0);
        n[enterAxis] = d[enterAxis] > 0 ? -1.f : 1.f;
        t = tEnter;
        normal = w.getBasis() * n;
        return true;
    }
    // Capsule: the nearest of the straight part and the two end spheres.
    const btVector3 lo = toCapsuleFrame(o, c.axis), ld = toCapsuleFrame(d, c.axis);
    const float r = c.radius, hh = c.halfHeight;
    if ((lo - closestOnSegment(lo, hh)).length2() <= r * r) return false;
    float best = 1e30f;
    const float a = ld.x() * ld.x() + ld.z() * ld.z();
    if (a > 1e-12f) {
        const float b = lo.x() * ld.x() + lo.z() * ld.z();
        const float cc = lo.x() * lo.x() + lo.z() * lo.z() - r * r;
        const float disc = b * b - a * cc;
        if (disc >= 0) {
            const float tc = (-b - std::sqrt(disc)) / a;
            if (tc >= 0 && std::abs(lo.y() + tc * ld.y()) <= hh) best = tc;
        }
    }
    for (float end : {-hh, hh}) {
        float ts;
        if (raySphere(lo, ld, btVector3(0, end, 0), r, ts)) best = std::min(best, ts);
    }
    if (best > maxDistance) return false;
    t = best;
    const btVector3 p = lo + ld * t;
    const btVector3 ln = (p - closestOnSegment(p, hh)).normalized();
    normal = w.getBasis() * toCapsuleFrame(ln, c.axis);  // the swap is its own inverse
    return true;
}

btVector3 closestPoint(const ColliderRec& c, const btVector3& p) {
    const btTransform w = c.worldTransform();
    if (c.type == ColliderShape::Sphere) {
        const btVector3 d = p - w.getOrigin();
        const float len = d.length();
        return len <= c.radius ? p : w.getOrigin() + d * (c.radius / len);
    }
    const btVector3 lp = w.invXform(p);
    if (c.type == ColliderShape::Box) {
        const btVector3& h = c.halfExtents;
        btVector3 q(std::clamp<float>(lp.x(), -h.x(), h.x()), std::clamp<float>(lp.y(), -h.y(), h.y()),
                    std::clamp<float>(lp.z(), -h.z(), h.z()));
        return w * q;
    }
    const btVector3 cp = toCapsuleFrame(lp, c.axis);
    const btVector3 s = closestOnSegment(cp, c.halfHeight);
    const btVector3 d = cp - s;
    const float len = d.length();
    if (len <= c.radius) return p;
    return w * toCapsuleFrame(s + d * (c.radius / len), c.axis);
}

float volumeOf(const ColliderRec& c) {
    switch (c.type) {
        case ColliderShape::Box: return 8 * c.halfExtents.x() * c.halfExtents.y() * c.halfExtents.z();
        case ColliderShape::Sphere: return 4.18879f * c.radius * c.radius * c.radius;
        case ColliderShape::Capsule:
            return 4.18879f * c.radius * c.radius * c.radius + 6.28319f * c.radius * c.radius * c.halfHeight;
    }
    return 0;
}

}  // namespace

btTransform ColliderRec::worldTransform() const { return object->body->getWorldTransform() * local; }

btTransform BodyRec::objectTransform() const {
    return body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -com);
}

// ---- the simulation ---------------------------------------------------------------------

struct PhysicsWorld::Impl {
    explicit Impl(World& w) : world(w) {}
    World& world;

    // Which pairs may touch: decided here for the broadphase and again every step for each
    // pair, so a layer change takes effect at once.
    bool pairAllowed(const BodyRec* a, const BodyRec* b) const {
        if (!a || !b || a == b || a->noContacts || b->noContacts) return false;
        const BodyRec* ba = a->rb ? a : (a->standalone ? a->standalone->body : nullptr);
        const BodyRec* bb = b->rb ? b : (b->standalone ? b->standalone->body : nullptr);
        if (!ba && !bb) return false;  // two static things
        if (ba == bb) return false;    // a body and its own trigger
        if (!a->isTrigger && !b->isTrigger) {
            const bool dynA = ba && !ba->kinematic, dynB = bb && !bb->kinematic;
            if (!dynA && !dynB) return false;
        }
        return world.layers().collides(layerOf(a), layerOf(b));
    }
    static int layerOf(const BodyRec* r) {
        if (r->standalone) return r->standalone->collider->gameObject()->layer();
        return r->rb->gameObject()->layer();
    }

    struct Filter : btOverlapFilterCallback {
        Impl* impl;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = recOf(static_cast<btCollisionObject*>(p0->m_clientObject));
            auto* b = recOf(static_cast<btCollisionObject*>(p1->m_clientObject));
            if (!a || !b || a == b || a->noContacts || b->noContacts) return false;
            const bool staticA = !a->rb && !(a->standalone && a->standalone->body);
            const bool staticB = !b->rb && !(b->standalone && b->standalone->body);
            return !(staticA && staticB);
        }
    };

    struct Dispatcher : btCollisionDispatcher {
        Impl* impl;
        explicit Dispatcher(btCollisionConfiguration* c, Impl* i) : btCollisionDispatcher(c), impl(i) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            return btCollisionDispatcher::needsCollision(a, b) && impl->pairAllowed(recOf(a), recOf(b));
        }
    };

    btDefaultCollisionConfiguration config;
    std::unique_ptr<Dispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    Filter filter;

    std::vector<std::unique_ptr<BodyRec>> bodies;  // the Rigidbodies' records
    std::vector<BodyRec*> recs;                    // every simulated object, parents before children
    std::unordered_map<const Collider*, std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<JointRec>> joints;
    uint64_t nextOrder = 1;

    struct PairKey {
        uint64_t lo, hi;
        auto operator<=>(const PairKey&) const = default;
    };
    struct PairState {
        Collider* a = nullptr;  // the one with the lower instance id
        Collider* b = nullptr;
        Ref<Collider> refA, refB;
        bool trigger = false;
        std::vector<ContactPoint> contacts;  // for a: normal from b towards a
        btVector3 impulse{0, 0, 0};
        btVector3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
        bool heard[2] = {false, false};  // whether a and b were told of the enter
    };
    std::map<PairKey, PairState> active;
    // A pair one of whose colliders left: the one that stays is owed an exit.
    struct PendingExit {
        Ref<Collider> stays, gone;
        Ref<Rigidbody> goneBody;
        bool trigger = false;
    };
    std::vector<PendingExit> pendingExits;
    std::vector<PhysicsDebugView::Contact> lastContacts;

    // ---- records ----

    void insertRec(BodyRec* r) {
        auto pos = std::upper_bound(recs.begin(), recs.end(), r, [](const BodyRec* x, const BodyRec* y) {
            return x->depth != y->depth ? x->depth < y->depth : x->order < y->order;
        });
        recs.insert(pos, r);
    }
    void eraseRec(BodyRec* r) { recs.erase(std::remove(recs.begin(), recs.end(), r), recs.end()); }

    void addToWorld(BodyRec* r) {
        if (r->inWorld) return;
        dynamics->addRigidBody(r->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        r->inWorld = true;
    }
    void removeFromWorld(BodyRec* r) {
        if (!r->inWorld) return;
        dynamics->removeRigidBody(r->body.get());
        r->inWorld = false;
    }

    void fillShape(ColliderRec& c) {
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
                c.radius = std::max(1e-4f, static_cast<SphereCollider*>(col)->radius() * std::max({s.x, s.y, s.z}));
                c.shape = std::make_unique<btSphereShape>(c.radius);
                break;
            }
            case ColliderShape::Capsule: {
                auto* cap = static_cast<CapsuleCollider*>(col);
                c.axis = std::clamp(cap->direction(), 0, 2);
                const int o1 = (c.axis + 1) % 3, o2 = (c.axis + 2) % 3;
                c.radius = std::max(1e-4f, cap->radius() * std::max(s[o1], s[o2]));
                c.halfHeight = std::max(0.f, cap->height() * s[c.axis] * 0.5f - c.radius);
                if (c.axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(c.radius, 2 * c.halfHeight);
                else if (c.axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(c.radius, 2 * c.halfHeight);
                else c.shape = std::make_unique<btCapsuleShape>(c.radius, 2 * c.halfHeight);
                break;
            }
        }
    }

    btTransform colliderPose(const Collider* col) const {
        Transform* t = col->transform();
        return btTransform(toBt(t->rotation()), toBt(t->TransformPoint(col->center())));
    }

    std::unique_ptr<BodyRec> makeStandalone(ColliderRec& c) {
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
        if (c.body) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            r->body->setActivationState(DISABLE_DEACTIVATION);
        }
        r->body->setCollisionFlags(flags);
        const btTransform pose = colliderPose(c.collider);
        r->body->setWorldTransform(pose);
        r->body->setInterpolationWorldTransform(pose);
        r->stamp = c.collider->transform()->changeStamp();
        return r;
    }

    void addCollider(Collider* col) {
        if (colliders.count(col)) removeCollider(col, Removal::Rebuild);
        auto owned = std::make_unique<ColliderRec>();
        ColliderRec& c = *owned;
        c.collider = col;
        fillShape(c);
        Rigidbody* rb = col->gameObject()->GetComponentInParent<Rigidbody>();
        if (rb && rb->rec_) c.body = rb->rec_;
        if (c.body && !col->isTrigger()) {
            c.object = c.body;
            c.body->colliders.push_back(&c);
            c.body->shapeDirty = true;
        } else {
            c.own = makeStandalone(c);
            c.object = c.own.get();
            if (c.body) c.body->triggers.push_back(&c);
            insertRec(c.object);
            addToWorld(c.object);
        }
        colliders[col] = std::move(owned);
    }

    // Ends the pairs of a collider that leaves. The partner hears the exit later, from
    // deliverPendingExits, never inside the call that disabled or destroyed the collider.
    void leavePairs(Collider* col, Removal why) {
        if (why == Removal::Rebuild) return;  // it comes straight back: its contacts carry on
        for (auto it = active.begin(); it != active.end();) {
            const PairState& s = it->second;
            if (s.a != col && s.b != col) {
                ++it;
                continue;
            }
            const int stays = s.a == col ? 1 : 0;
            if (why == Removal::Leave && s.heard[stays])
                pendingExits.push_back({stays ? s.refB : s.refA, col, attached(col), s.trigger});
            it = active.erase(it);
        }
        if (why == Removal::Teardown)
            std::erase_if(pendingExits, [col](const PendingExit& e) { return e.stays.get() == col || e.gone.get() == col; });
    }

    void deliverPendingExits() {
        while (!pendingExits.empty()) {
            std::vector<PendingExit> due;
            due.swap(pendingExits);
            for (const PendingExit& e : due) {
                Collider* gone = e.gone.get();
                if (!gone || !inWorld(e.stays)) continue;
                if (e.trigger) {
                    sendTo(e.stays.get(), [&](Component* c) { c->OnTriggerExit(gone); });
                    continue;
                }
                Collision col;
                col.collider = gone;
                col.rigidbody = e.goneBody.get();
                col.gameObject = gone->gameObject();
                col.transform = col.rigidbody ? col.rigidbody->transform() : gone->transform();
                sendTo(e.stays.get(), [&](Component* c) { c->OnCollisionExit(col); });
            }
        }
    }

    void removeCollider(Collider* col, Removal why) {
        auto it = colliders.find(col);
        if (it == colliders.end()) return;
        ColliderRec& c = *it->second;
        if (c.own) {
            removeFromWorld(c.own.get());
            eraseRec(c.own.get());
            if (c.body) c.body->triggers.erase(std::remove(c.body->triggers.begin(), c.body->triggers.end(), &c),
                                               c.body->triggers.end());
        } else if (c.body) {
            auto& list = c.body->colliders;
            list.erase(std::remove(list.begin(), list.end(), &c), list.end());
            c.body->shapeDirty = true;
        }
        leavePairs(col, why);
        colliders.erase(it);
    }

    // Builds or rebuilds a body's shape, centre of mass and mass properties from its colliders.
    void rebuild(BodyRec& r) {
        r.shapeDirty = false;
        Rigidbody* rb = r.rb;
        const bool wasInWorld = r.inWorld;
        removeFromWorld(&r);
        std::sort(r.colliders.begin(), r.colliders.end(), [](const ColliderRec* x, const ColliderRec* y) {
            return x->collider->instanceId() < y->collider->instanceId();
        });
        const btTransform objectPose = poseOf(rb->transform());
        const btTransform invObject = objectPose.inverse();
        std::vector<btTransform> rel;
        btVector3 weighted(0, 0, 0);
        float volume = 0;
        for (ColliderRec* c : r.colliders) {
            rel.push_back(invObject * colliderPose(c->collider));
            const float v = volumeOf(*c);
            weighted += rel.back().getOrigin() * v;
            volume += v;
        }
        const btVector3 oldCom = r.com;
        r.com = rb->automaticCenterOfMass_ ? (volume > 0 ? weighted / volume : btVector3(0, 0, 0))
                                           : toBt(rb->centerOfMass_);
        if (!rb->automaticCenterOfMass_) r.com = toBt(rb->centerOfMass_);
        else rb->centerOfMass_ = toGlm(r.com);

        btCollisionShape* shape = nullptr;
        r.compound.reset();
        const float mass = std::max(rb->mass_, 1e-6f);
        btVector3 inertia(0, 0, 0);
        const btTransform toCom(btQuaternion::getIdentity(), -r.com);
        if (r.colliders.empty()) {
            if (!r.placeholder) r.placeholder = std::make_unique<btSphereShape>(0.05f);
            shape = r.placeholder.get();
            r.noContacts = true;
            r.placeholder->calculateLocalInertia(mass, inertia);
        } else {
            r.noContacts = false;
            const btTransform only = toCom * rel[0];
            const bool simple = r.colliders.size() == 1 && only.getOrigin().length2() < 1e-12f &&
                                only.getRotation().getAngle() < 1e-6f;
            for (size_t i = 0; i < r.colliders.size(); ++i) r.colliders[i]->local = toCom * rel[i];
            if (simple) {
                shape = r.colliders[0]->shape.get();
                r.colliders[0]->local = btTransform::getIdentity();
                shape->calculateLocalInertia(mass, inertia);
            } else {
                r.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.colliders.size()));
                for (size_t i = 0; i < r.colliders.size(); ++i) {
                    ColliderRec* c = r.colliders[i];
                    r.compound->addChildShape(c->local, c->shape.get());
                    // Share the mass by volume; move each part's inertia to the centre (diagonal only).
                    const float m = volume > 0 ? mass * volumeOf(*c) / volume : mass / r.colliders.size();
                    btVector3 ci;
                    c->shape->calculateLocalInertia(m, ci);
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
            const PhysicMaterial& m = r.colliders[0]->collider->material();
            b.setFriction(m.friction);
            b.setRestitution(m.bounciness);
        }
        applySettings(r, mass, inertia);
        // Keep the object where it is: only the body's frame moved to the new centre.
        const btTransform pose = objectPose * btTransform(btQuaternion::getIdentity(), r.com);
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);
        r.frozenPosition = pose.getOrigin();  // frozen axes hold the new centre, not the old one
        r.stamp = rb->transform()->changeStamp();
        r.depth = depthOf(rb->transform());
        eraseRec(&r);
        insertRec(&r);
        if (wasInWorld || !r.inWorld) addToWorld(&r);
        if (oldCom != r.com)
            for (JointRec* j : r.joints) dropConstraint(*j);
    }

    void applySettings(BodyRec& r, float mass, const btVector3& inertia) {
        Rigidbody* rb = r.rb;
        btRigidBody& b = *r.body;
        r.kinematic = rb->isKinematic_;
        int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (r.kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            b.setMassProps(0, btVector3(0, 0, 0));
            b.setActivationState(DISABLE_DEACTIVATION);
        } else {
            b.setMassProps(mass, inertia);
            if (rb->sleepThreshold_ <= 0) {
                b.forceActivationState(DISABLE_DEACTIVATION);
            } else {
                if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
                b.activate(true);
            }
        }
        b.setCollisionFlags(flags);
        b.setDamping(0, 0);
        // Energy per kilogram e = v^2 / 2: the speed below which the body counts as resting.
        const float rest = std::sqrt(2 * std::max(rb->sleepThreshold_, 0.f));
        b.setSleepingThresholds(rest, rest);
        const RigidbodyConstraints k = rb->constraints_;
        b.setLinearFactor(btVector3(k.has(RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                    k.has(RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                    k.has(RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
        b.setAngularFactor(btVector3(k.has(RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                     k.has(RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                     k.has(RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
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
            b.setCcdMotionThreshold(0);
            b.setCcdSweptSphereRadius(0);
        }
        b.updateInertiaTensor();
        r.frozenPosition = b.getWorldTransform().getOrigin();
    }

    void addBody(Rigidbody* rb) {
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
        rb->rec_ = &r;
        bodies.push_back(std::move(owned));
        insertRec(&r);
        // Colliders already in the world below this body now belong to it.
        for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
            if (c->physics_ && c->gameObject()->GetComponentInParent<Rigidbody>() == rb) addCollider(c);
        rebuild(r);
        r.body->setLinearVelocity(toBt(rb->velocity_));
        r.body->setAngularVelocity(toBt(rb->angularVelocity_));
        rb->previousPosition_ = rb->currentPosition_ = rb->transform()->position();
        rb->previousRotation_ = rb->currentRotation_ = rb->transform()->rotation();
    }

    void removeBody(Rigidbody* rb, Removal why) {
        BodyRec* r = rb->rec_;
        if (!r) return;
        rb->velocity_ = toGlm(r->body->getLinearVelocity());
        rb->angularVelocity_ = toGlm(r->body->getAngularVelocity());
        for (auto& j : joints)
            if (j->a == r || j->b == r) dropConstraint(*j);
        std::vector<Collider*> members;
        for (ColliderRec* c : r->colliders) members.push_back(c->collider);
        for (ColliderRec* c : r->triggers) members.push_back(c->collider);
        for (Collider* c : members) {
            auto& rec = colliders.at(c);
            leavePairs(c, why);  // before the record forgets which body the collider had
            rec->body = nullptr;
            removeColliderUnchecked(c);
        }
        r->colliders.clear();
        r->triggers.clear();
        removeFromWorld(r);
        eraseRec(r);
        rb->rec_ = nullptr;
        bodies.erase(std::find_if(bodies.begin(), bodies.end(), [r](auto& b) { return b.get() == r; }));
        if (why != Removal::Rebuild) return;
        for (Collider* c : members)
            if (c->physics_ && !c->destroyRequested()) addCollider(c);
    }

    void removeColliderUnchecked(Collider* c) {
        auto it = colliders.find(c);
        if (it == colliders.end()) return;
        if (it->second->own) {
            removeFromWorld(it->second->own.get());
            eraseRec(it->second->own.get());
        }
        colliders.erase(it);
    }

    // ---- joints ----

    void dropConstraint(JointRec& j) {
        if (j.constraint) dynamics->removeConstraint(j.constraint.get());
        j.constraint.reset();
        auto detach = [&](BodyRec* r) {
            if (r) r->joints.erase(std::remove(r->joints.begin(), r->joints.end(), &j), r->joints.end());
        };
        detach(j.a);
        detach(j.b);
        j.a = j.b = nullptr;
    }

    void tryBuild(JointRec& j) {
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
            btVector3 x = toBt(glm::normalize(t->TransformDirection(joint->axis)));
            btVector3 helper = toBt(t->TransformDirection(Vector3(0, 1, 0)));
            if (auto* cj = dynamic_cast<CharacterJoint*>(joint)) helper = toBt(t->TransformDirection(cj->swingAxis));
            btVector3 z = helper - x * x.dot(helper);
            if (z.length2() < 1e-8f) z = x.cross(std::abs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
            z.normalize();
            btVector3 y = z.cross(x);
            btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
            if (dynamic_cast<HingeJoint*>(joint)) {
                // The hinge turns about the frame's third axis.
                basis = btMatrix3x3(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
            }
            if (auto* cj = dynamic_cast<CharacterJoint*>(joint)) {
                const float mid = glm::radians(0.5f * (cj->lowTwistLimit.limit + cj->highTwistLimit.limit));
                basis = basis * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid));
            }
            const btTransform frame(basis, toBt(t->TransformPoint(joint->anchor)));
            j.frameA = poseOf(own->transform()).inverse() * frame;
            j.frameB = other ? poseOf(other->transform()).inverse() * frame : frame;
            j.hasFrames = true;
        }
        const btTransform fa = btTransform(btQuaternion::getIdentity(), -a->com) * j.frameA;
        const btTransform fb = b ? btTransform(btQuaternion::getIdentity(), -b->com) * j.frameB : j.frameB;
        btRigidBody& ra = *a->body;
        btRigidBody& rbB = b ? *b->body : btTypedConstraint::getFixedBody();
        if (auto* cj = dynamic_cast<CharacterJoint*>(joint)) {
            auto c = std::make_unique<btConeTwistConstraint>(ra, rbB, fa, fb);
            const float twist = glm::radians(0.5f * std::abs(cj->highTwistLimit.limit - cj->lowTwistLimit.limit));
            c->setLimit(glm::radians(std::abs(cj->swing1Limit.limit)), glm::radians(std::abs(cj->swing2Limit.limit)),
                        twist);
            j.constraint = std::move(c);
        } else if (auto* hj = dynamic_cast<HingeJoint*>(joint)) {
            auto c = std::make_unique<btHingeConstraint>(ra, rbB, fa, fb);
            if (hj->useLimits) c->setLimit(glm::radians(hj->limits.min), glm::radians(hj->limits.max), 1.0f, 0.9f);
            j.constraint = std::move(c);
        } else {
            j.constraint = std::make_unique<btFixedConstraint>(ra, rbB, fa, fb);
        }
        j.a = a;
        j.b = b;
        a->joints.push_back(&j);
        if (b) b->joints.push_back(&j);
        dynamics->addConstraint(j.constraint.get(), !joint->enableCollision);
        ra.activate(true);
        if (b) b->body->activate(true);
    }

    void flush() {
        for (auto& b : bodies)
            if (b->shapeDirty) rebuild(*b);
        for (auto& j : joints)
            if (!j->constraint) tryBuild(*j);
    }
    void flushForQuery() {
        flush();
        syncMoved();
    }

    // ---- stepping ----

    void placeFromTransform(BodyRec& r) {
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
        }
        if (r.inWorld) dynamics->updateSingleAabb(&b);
    }

    // Objects whose transforms were moved by hand (or by a moved parent) jump there.
    void syncMoved() {
        for (BodyRec* r : recs) {
            const Transform* t = r->standalone ? r->standalone->collider->transform() : r->rb->transform();
            const uint64_t stamp = t->changeStamp();
            if (stamp != r->stamp) {
                r->stamp = stamp;
                placeFromTransform(*r);
            }
        }
    }

    void beforeStep(float dt) {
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
                if (!r->kinematic) {
                    b.setInterpolationWorldTransform(r->moveTarget);
                    r->frozenPosition = r->moveTarget.getOrigin();
                }
            }
            if (!r->kinematic) {
                const float invMass = b.getInvMass();
                const btVector3 dv = (toBt(rb.pendingForce_) * invMass + toBt(rb.pendingAcceleration_)) * dt +
                                     toBt(rb.pendingImpulse_) * invMass + toBt(rb.pendingVelocityChange_);
                const btVector3 dw =
                    b.getInvInertiaTensorWorld() * (toBt(rb.pendingTorque_) * dt + toBt(rb.pendingAngularImpulse_)) +
                    toBt(rb.pendingAngularAcceleration_) * dt + toBt(rb.pendingAngularVelocityChange_);
                if (!dv.fuzzyZero() || !dw.fuzzyZero()) b.activate(true);
                btVector3 v = (b.getLinearVelocity() + dv * b.getLinearFactor()) * std::max(0.f, 1 - rb.drag_ * dt);
                btVector3 w = (b.getAngularVelocity() + dw * b.getAngularFactor()) *
                              std::max(0.f, 1 - rb.angularDrag_ * dt);
                const float wLen = w.length();
                if (wLen > rb.maxAngularVelocity_ && wLen > 0) w *= rb.maxAngularVelocity_ / wLen;
                b.setLinearVelocity(v);
                b.setAngularVelocity(w);
            }
            rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingImpulse_ = rb.pendingVelocityChange_ = Vector3(0);
            rb.pendingTorque_ = rb.pendingAngularAcceleration_ = rb.pendingAngularImpulse_ =
                rb.pendingAngularVelocityChange_ = Vector3(0);
            r->velocityBeforeStep = b.getLinearVelocity();
        }
    }

    void afterStep() {
        for (BodyRec* r : recs) {
            if (!r->rb) continue;
            btRigidBody& b = *r->body;
            Rigidbody& rb = *r->rb;
            if (r->kinematic) {
                if (r->movedKinematic) {
                    const btTransform pose = r->objectTransform();
                    rb.transform()->SetPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
                }
                continue;
            }
            rb.previousPosition_ = rb.currentPosition_;
            rb.previousRotation_ = rb.currentRotation_;
            if (!b.isActive()) continue;
            const btVector3 lf = b.getLinearFactor();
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
            const Transform* t = r->standalone ? r->standalone->collider->transform() : r->rb->transform();
            const uint64_t stamp = t->changeStamp();
            if (stamp != r->stamp && r->standalone) placeFromTransform(*r);
            r->stamp = stamp;
        }
    }

    Collider* colliderAt(const BodyRec* r, int index) const {
        if (r->standalone) return r->standalone->collider;
        if (r->colliders.empty()) return nullptr;
        if (!r->compound) return r->colliders[0]->collider;
        return index >= 0 && index < static_cast<int>(r->colliders.size()) ? r->colliders[index]->collider : nullptr;
    }

    std::map<PairKey, PairState> gatherPairs() {
        std::map<PairKey, PairState> now;
        lastContacts.clear();
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const BodyRec* r0 = recOf(m->getBody0());
            const BodyRec* r1 = recOf(m->getBody1());
            if (!pairAllowed(r0, r1)) continue;
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > kTouching) continue;
                Collider* c0 = colliderAt(r0, pt.m_index0);
                Collider* c1 = colliderAt(r1, pt.m_index1);
                if (!c0 || !c1) continue;
                const bool swap = c1->instanceId() < c0->instanceId();
                Collider* a = swap ? c1 : c0;
                Collider* b = swap ? c0 : c1;
                PairState& s = now[PairKey{a->instanceId(), b->instanceId()}];
                if (!s.a) {
                    s.a = a;
                    s.b = b;
                    s.refA = a;
                    s.refB = b;
                    s.trigger = a->isTrigger() || b->isTrigger();
                    s.velocityA = (swap ? r1 : r0)->velocityBeforeStep;
                    s.velocityB = (swap ? r0 : r1)->velocityBeforeStep;
                }
                // normalWorldOnB points from body 1 towards body 0.
                const btVector3 normalOnA = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
                const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                if (!s.trigger) {
                    s.contacts.push_back(ContactPoint{toGlm(point), toGlm(normalOnA), pt.getDistance(), a, b});
                    s.impulse += normalOnA * pt.getAppliedImpulse();
                    lastContacts.push_back({toGlm(point), toGlm(normalOnA)});
                }
            }
        }
        return now;
    }

    static bool inWorld(const Ref<Collider>& c) { return c && c->physics_ && !c->destroyRequested(); }

    // Calls fn on every running component of the collider's object and, where different, of
    // its body's object. Components destroyed or disabled by an earlier call are skipped.
    template <class Fn>
    void sendTo(Collider* self, Fn&& fn) {
        GameObject* objects[2] = {self->gameObject(), nullptr};
        if (Rigidbody* rb = attached(self); rb && rb->gameObject() != objects[0]) objects[1] = rb->gameObject();
        for (GameObject* o : objects) {
            if (!o || o->destroyRequested()) continue;
            std::vector<Ref<Component>> targets;
            for (auto& c : o->components()) targets.emplace_back(c.get());
            for (auto& ref : targets) {
                Component* c = ref.get();
                if (c && !c->destroyRequested() && c->awoken() && c->isActiveAndEnabled()) fn(c);
            }
        }
    }

    Rigidbody* attached(const Collider* c) const {
        auto it = colliders.find(c);
        return it != colliders.end() && it->second->body ? it->second->body->rb : nullptr;
    }

    Collision collisionFor(const PairState& s, bool forA) const {
        Collider* other = forA ? s.b : s.a;
        Collision c;
        c.collider = other;
        c.rigidbody = attached(other);
        c.gameObject = other->gameObject();
        c.transform = c.rigidbody ? c.rigidbody->transform() : other->transform();
        c.contacts = s.contacts;
        if (!forA)
            for (ContactPoint& p : c.contacts) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
        const btVector3 rel = forA ? s.velocityB - s.velocityA : s.velocityA - s.velocityB;
        c.relativeVelocity = toGlm(rel);
        c.impulse = toGlm(forA ? s.impulse : -s.impulse);
        return c;
    }

    enum class Phase { Enter, Stay, Exit };

    void deliver(const PairKey& key, const PairState& s, Phase phase) {
        for (int side = 0; side < 2; ++side) {
            if (!inWorld(s.refA) || !inWorld(s.refB)) return;
            Collider* self = side == 0 ? s.a : s.b;
            Collider* other = side == 0 ? s.b : s.a;
            if (phase == Phase::Enter)
                if (auto it = active.find(key); it != active.end()) it->second.heard[side] = true;
            if (s.trigger) {
                sendTo(self, [&](Component* c) {
                    if (phase == Phase::Enter) c->OnTriggerEnter(other);
                    else if (phase == Phase::Stay) c->OnTriggerStay(other);
                    else c->OnTriggerExit(other);
                });
            } else {
                const Collision col = collisionFor(s, side == 0);
                sendTo(self, [&](Component* c) {
                    if (phase == Phase::Enter) c->OnCollisionEnter(col);
                    else if (phase == Phase::Stay) c->OnCollisionStay(col);
                    else c->OnCollisionExit(col);
                });
            }
        }
    }

    void reportContacts() {
        std::map<PairKey, PairState> now = gatherPairs();
        struct Event {
            PairKey key;
            PairState state;
            Phase phase;
        };
        std::vector<Event> events;
        auto a = active.begin();
        auto b = now.begin();
        while (a != active.end() || b != now.end()) {
            if (b == now.end() || (a != active.end() && a->first < b->first)) {
                PairState ended = a->second;
                ended.contacts.clear();
                events.push_back({a->first, std::move(ended), Phase::Exit});
                ++a;
            } else if (a == active.end() || b->first < a->first) {
                events.push_back({b->first, b->second, Phase::Enter});
                ++b;
            } else {
                std::copy(std::begin(a->second.heard), std::end(a->second.heard), b->second.heard);
                events.push_back({b->first, b->second, Phase::Stay});
                ++a;
                ++b;
            }
        }
        active = std::move(now);
        for (const Event& e : events) deliver(e.key, e.state, e.phase);
    }
};

// ---- PhysicsWorld -----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
    Impl& i = *impl_;
    i.dispatcher = std::make_unique<Impl::Dispatcher>(&i.config, &i);
    i.dynamics = std::make_unique<btDiscreteDynamicsWorld>(i.dispatcher.get(), &i.broadphase, &i.solver, &i.config);
    i.filter.impl = &i;
    i.dynamics->getPairCache()->setOverlapFilterCallback(&i.filter);
    i.dynamics->setGravity(btVector3(0, -9.81f, 0));
    i.dynamics->getSolverInfo().m_numIterations = kSolverIterations;
}

PhysicsWorld::~PhysicsWorld() {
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

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
    return *world.AddSystem(std::make_unique<PhysicsWorld>(world));
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& i = *impl_;
    i.deliverPendingExits();  // before this step's contacts, so a collider back already re-enters after
    i.flush();
    i.beforeStep(dt);
    i.dynamics->stepSimulation(dt, 0, dt);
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

void PhysicsWorld::bodyChanged(Rigidbody* rb) {
    if (rb->rec_) rb->rec_->shapeDirty = true;
}

void PhysicsWorld::addJoint(Joint* j) {
    auto rec = std::make_unique<JointRec>();
    rec->joint = j;
    impl_->joints.push_back(std::move(rec));
}

void PhysicsWorld::removeJoint(Joint* j) {
    auto& list = impl_->joints;
    auto it = std::find_if(list.begin(), list.end(), [j](auto& r) { return r->joint == j; });
    if (it == list.end()) return;
    impl_->dropConstraint(**it);
    list.erase(it);
}

float PhysicsWorld::jointAngle(const Joint* j) const {
    for (auto& r : impl_->joints) {
        if (r->joint != j || !r->constraint) continue;
        if (auto* h = dynamic_cast<btHingeConstraint*>(r->constraint.get())) return glm::degrees(h->getHingeAngle());
        // The twist of B's frame about the first axis of A's frame.
        const btTransform wa = r->a->objectTransform() * r->frameA;
        const btTransform wb = r->b ? r->b->objectTransform() * r->frameB : r->frameB;
        const btQuaternion rel = wa.getRotation().inverse() * wb.getRotation();
        return glm::degrees(2 * std::atan2(rel.x(), rel.w()));
    }
    return 0;
}

Vector3 PhysicsWorld::colliderClosestPoint(const Collider* c, const Vector3& p) {
    impl_->flushForQuery();
    auto it = impl_->colliders.find(c);
    if (it == impl_->colliders.end()) return p;
    return toGlm(closestPoint(*it->second, toBt(p)));
}

Rigidbody* PhysicsWorld::attachedBody(const Collider* c) const { return impl_->attached(c); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->recs.size()); }
int PhysicsWorld::constraintCount() const { return impl_->dynamics->getNumConstraints(); }

// ---- queries ----------------------------------------------------------------------------

namespace {

struct Candidates : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct AabbCandidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

struct QueryFilter {
    LayerMask mask;
    bool hitTriggers;
    bool accepts(const ColliderRec& c) const {
        if (!mask.contains(c.collider->gameObject()->layer())) return false;
        return hitTriggers || !c.collider->isTrigger();
    }
};

static void forEachCollider(const BodyRec* r, const QueryFilter& f, const auto& fn) {
    if (r->standalone) {
        if (f.accepts(*r->standalone)) fn(*r->standalone);
        return;
    }
    for (const ColliderRec* c : r->colliders)
        if (f.accepts(*c)) fn(*c);
}

static RaycastHit makeHit(const ColliderRec& c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = toGlm(point);
    h.normal = toGlm(normal);
    h.distance = distance;
    h.collider = c.collider;
    h.rigidbody = c.body ? c.body->rb : nullptr;
    h.transform = h.rigidbody ? h.rigidbody->transform() : c.collider->transform();
    return h;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) return hits;
    Impl& i = *impl_;
    i.flushForQuery();
    const btVector3 from = toBt(origin), dir = toBt(direction / len);
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 to = from + dir * reach;
    Candidates cb;
    for (int k = 0; k < 3; ++k) {
        cb.m_rayDirectionInverse[k] = dir[k] == 0 ? BT_LARGE_FLOAT : 1 / dir[k];
        cb.m_signs[k] = cb.m_rayDirectionInverse[k] < 0;
    }
    cb.m_lambda_max = dir.dot(to - from);
    i.broadphase.rayTest(from, to, cb);
    const QueryFilter f{mask, triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                             : triggers == QueryTriggerInteraction::Collide};
    for (const btCollisionObject* o : cb.objects) {
        const BodyRec* r = recOf(o);
        if (!r) continue;
        forEachCollider(r, f, [&](const ColliderRec& c) {
            float t;
            btVector3 n;
            if (rayCollider(c, from, dir, reach, t, n)) hits.push_back(makeHit(c, from + dir * t, n, t));
        });
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->instanceId() < b.collider->instanceId();
    });
    return hits;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> all = RaycastAll(origin, direction, maxDistance, mask, triggers);
    if (all.empty()) return false;
    hit = all.front();
    return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0) || !(radius > 0)) return false;
    Impl& i = *impl_;
    i.flushForQuery();
    const btVector3 from = toBt(origin), dir = toBt(direction / len);
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 to = from + dir * reach;
    const QueryFilter f{mask, triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                             : triggers == QueryTriggerInteraction::Collide};
    struct Sweep : btCollisionWorld::ConvexResultCallback {
        const QueryFilter* filter;
        btVector3 from, to;
        float radius;
        const ColliderRec* best = nullptr;
        btVector3 point, normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const BodyRec* r = recOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!r) return false;
            bool any = false;
            forEachCollider(r, *filter, [&](const ColliderRec&) { any = true; });
            return any;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& res, bool normalInWorld) override {
            const BodyRec* r = recOf(res.m_hitCollisionObject);
            const btVector3 centre = from.lerp(to, res.m_hitFraction);
            // The part hit is the one nearest the sphere where it stopped.
            const ColliderRec* hitPart = nullptr;
            float nearest = 1e30f;
            forEachCollider(r, *filter, [&](const ColliderRec& c) {
                const float d = (closestPoint(c, centre) - centre).length();
                if (d < nearest) {
                    nearest = d;
                    hitPart = &c;
                }
            });
            if (!hitPart || (closestPoint(*hitPart, from) - from).length() <= radius) return m_closestHitFraction;
            if (res.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = res.m_hitFraction;
                best = hitPart;
                point = res.m_hitPointLocal;
                normal = normalInWorld ? res.m_hitNormalLocal
                                       : res.m_hitCollisionObject->getWorldTransform().getBasis() * res.m_hitNormalLocal;
            }
            return m_closestHitFraction;
        }
    } sweep;
    sweep.filter = &f;
    sweep.from = from;
    sweep.to = to;
    sweep.radius = radius;
    btSphereShape sphere(radius);
    i.dynamics->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), sweep);
    if (!sweep.best) return false;
    hit = makeHit(*sweep.best, sweep.point, sweep.normal.normalized(), sweep.m_closestHitFraction * reach);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    Impl& i = *impl_;
    i.flushForQuery();
    const btVector3 c = toBt(center);
    AabbCandidates cb;
    i.broadphase.aabbTest(c - btVector3(radius, radius, radius), c + btVector3(radius, radius, radius), cb);
    const QueryFilter f{mask, triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                             : triggers == QueryTriggerInteraction::Collide};
    for (const btCollisionObject* o : cb.objects)
        if (const BodyRec* r = recOf(o))
            forEachCollider(r, f, [&](const ColliderRec& cr) {
                if ((closestPoint(cr, c) - c).length2() <= radius * radius) out.push_back(cr.collider);
            });
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    return out;
}

PhysicsDebugView PhysicsWorld::debugView() {
    Impl& i = *impl_;
    i.flushForQuery();
    PhysicsDebugView view;
    for (const BodyRec* r : i.recs) {
        std::vector<const ColliderRec*> parts;
        if (r->standalone) parts.push_back(r->standalone);
        for (const ColliderRec* c : r->colliders) parts.push_back(c);
        for (const ColliderRec* c : parts) {
            const btTransform w = c->worldTransform();
            PhysicsDebugView::Shape s;
            s.type = c->type;
            s.position = toGlm(w.getOrigin());
            s.rotation = toGlm(w.getRotation());
            if (c->type == ColliderShape::Box) s.size = toGlm(c->halfExtents * 2);
            else if (c->type == ColliderShape::Sphere) s.size = Vector3(c->radius, 0, 0);
            else s.size = Vector3(c->radius, 2 * (c->halfHeight + c->radius), 0);
            s.direction = c->axis;
            s.isTrigger = c->collider->isTrigger();
            s.isStatic = !c->body;
            s.sleeping = r->body->getActivationState() == ISLAND_SLEEPING;
            view.shapes.push_back(s);
        }
    }
    view.contacts = i.lastContacts;
    return view;
}

}  // namespace sk
