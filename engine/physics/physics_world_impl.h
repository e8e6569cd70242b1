#pragma once
// Private to engine/physics: the simulation behind PhysicsWorld. Its jobs have files of their
// own: records, bodies, joints and stepping in physics_world.cpp; contact and trigger reports
// in contacts.cpp; casts and overlaps in queries.cpp; exact shape tests in shape_math.cpp.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sk {

namespace physics_detail {
inline BodyRec* recOf(const btCollisionObject* o) { return static_cast<BodyRec*>(o->getUserPointer()); }
}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
    explicit Impl(World& w) : world(w) {}
    World& world;

    // Which pairs may touch: decided here for the broadphase and again every step for each
    // pair, so a layer change takes effect at once.
    bool pairAllowed(const BodyRec* a, const BodyRec* b) const;
    void refreshLayers();
    std::vector<BodyRec*> changedLayers;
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
            // Layers that never collide never make a pair: a large sensing volume would
            // otherwise keep a pair with every limb around it. refreshLayers adds the pairs
            // a layer change allows.
            if (!(a->layerMask & b->layerBit)) return false;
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
        // A body held on its way to where it was placed passes through the scenery (its limbs
        // do not), and pushes what moves.
        bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
            if (!btCollisionDispatcher::needsResponse(a, b)) return false;
            const BodyRec* ra = recOf(a);
            const BodyRec* rb = recOf(b);
            return !(ra && rb && ((ra->held && isScenery(rb)) || (rb->held && isScenery(ra))));
        }
        static bool isScenery(const BodyRec* r) { return !r->rb && !(r->standalone && r->standalone->body); }
    };

    // Bullet's world; triggers are sensed right after its collision detection (senseTriggers).
    struct Dynamics : btDiscreteDynamicsWorld {
        Impl* impl = nullptr;
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void performDiscreteCollisionDetection() override;
    };
    struct NoPairs : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
    };

    btDefaultCollisionConfiguration config;
    std::unique_ptr<Dispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<Dynamics> dynamics;
    // Triggers live in a broadphase of their own, which only queries search. A sensing volume
    // many metres across would otherwise be met by every limb under it on every step; instead
    // each trigger looks only at the objects of the layers it collides with.
    btDbvtBroadphase triggerBroadphase;
    NoPairs noPairs;
    std::unique_ptr<btCollisionWorld> triggerWorld;
    // In the world, by layer, each with its broadphase box: a trigger runs down a list of
    // boxes and looks closer only at those its own box meets.
    struct Sensed {
        BodyRec* rec;
        btVector3 lo, hi;
    };
    std::array<std::vector<Sensed>, 32> solidsByLayer, triggersByLayer;
    void sortByLayer();
    void senseTriggers();
    double senseSeconds = 0;  // spent in senseTriggers during the current step
    void senseTrigger(BodyRec* t, BodyRec* other);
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
        bool stayWanted[2] = {true, true};  // whether a's and b's sides want this step's stay
        // The bodies a and b belong to, as found this step (not kept for exits: a body may have
        // gone since).
        Rigidbody* bodyA = nullptr;
        Rigidbody* bodyB = nullptr;
        bool bodiesKnown = false;
    };
    using PairList = std::vector<std::pair<PairKey, PairState>>;
    PairList active;  // sorted by key; contact points are not kept here
    PairState* findActive(const PairKey& key) {
        auto it = std::lower_bound(active.begin(), active.end(), key,
                                   [](const auto& e, const PairKey& k) { return e.first < k; });
        return it != active.end() && it->first == key ? &it->second : nullptr;
    }
    // A pair one of whose colliders left: the one that stays is owed an exit.
    struct PendingExit {
        Ref<Collider> stays, gone;
        Ref<Rigidbody> goneBody;
        bool trigger = false;
    };
    std::vector<PendingExit> pendingExits;
    std::vector<PhysicsDebugView::Contact> lastContacts;
    // Buffers kept across steps so delivering contacts allocates nothing in the steady state;
    // one list of components per nesting level, as a callback may cause another delivery.
    std::vector<std::unique_ptr<std::vector<Ref<Component>>>> sendScratch;
    int sendDepth = 0;

    // ---- records ----

    void insertRec(BodyRec* r) {
        if (!r->watched) {
            Transform* t = r->standalone ? r->standalone->collider->transform() : r->rb->transform();
            r->transform = t;
            r->watched = t;
            t->Watch(1);
        }
        auto pos = std::upper_bound(recs.begin(), recs.end(), r, [](const BodyRec* x, const BodyRec* y) {
            return x->depth != y->depth ? x->depth < y->depth : x->order < y->order;
        });
        recs.insert(pos, r);
    }
    // While the world is torn down the objects above may be gone already: nothing to unwatch.
    void eraseRec(BodyRec* r, bool unwatch = true) {
        recs.erase(std::remove(recs.begin(), recs.end(), r), recs.end());
        if (Transform* t = r->watched.get(); t && unwatch) t->Watch(-1);
        r->watched.reset();
    }

    void setLayerBits(BodyRec* r) {
        const int layer = layerOf(r);
        r->layerBit = 1u << layer;
        r->layerMask = world.layers().collisionMask(layer);
    }
    void addToWorld(BodyRec* r) {
        if (r->inWorld) return;
        setLayerBits(r);  // the broadphase filter reads them as the body goes in
        if (r->isTrigger)
            triggerWorld->addCollisionObject(r->body.get(), btBroadphaseProxy::DefaultFilter,
                                             btBroadphaseProxy::AllFilter);
        else dynamics->addRigidBody(r->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        r->inWorld = true;
    }
    void removeFromWorld(BodyRec* r) {
        if (!r->inWorld) return;
        if (r->isTrigger) triggerWorld->removeCollisionObject(r->body.get());
        else dynamics->removeRigidBody(r->body.get());
        r->inWorld = false;
    }

    void fillShape(ColliderRec& c);
    btTransform colliderPose(const Collider* col) const;
    std::unique_ptr<BodyRec> makeStandalone(ColliderRec& c);
    void addCollider(Collider* col);

    void removeCollider(Collider* col, Removal why);

    // Builds or rebuilds a body's shape, centre of mass and mass properties from its colliders.
    void rebuild(BodyRec& r);
    void applySettings(BodyRec& r, float mass, const btVector3& inertia);
    void addBody(Rigidbody* rb);
    void removeBody(Rigidbody* rb, Removal why);
    void removeColliderUnchecked(Collider* c, bool unwatch);

    // ---- joints ----

    void dropConstraint(JointRec& j);
    void tryBuild(JointRec& j);

    // Rebuilds what changed and connects joints whose bodies are ready; queries also take
    // objects moved by hand.
    void flush();
    bool needsFlush = true;
    void flushForQuery() {
        flush();
        syncMoved();
    }

    // ---- stepping ----

    void placeFromTransform(BodyRec& r);
    // Puts one body (and the triggers it carries) at a pose at once, leaving its transform and
    // the bodies below it where they are; the transform follows after the step.
    void place(BodyRec& r, const Vector3* position, const Quaternion* rotation);
    // The pose of a body's object as the simulation sees it now.
    static btTransform currentObjectPose(const BodyRec& r) {
        const Transform* t = r.rb->transform();
        if (r.placed && t->changeStamp() == r.stamp) return r.objectTransform();
        return btTransform(toBt(t->rotation()), toBt(t->position()));
    }
    // Tells the broadphase where an object in the world now is.
    void updateAabb(BodyRec& r);
    // Transforms last changed at this stamp were all synced; queries skip the walk until
    // something the simulation follows moves again (Transform::lastWatchedChangeStamp).
    uint64_t syncedStamp = 0;

    // Objects whose transforms were moved by hand (or by a moved parent) jump there.
    void syncMoved();
    void beforeStep(float dt);
    void hold(BodyRec& r, float dt);
    void release(BodyRec& r);
    void afterStep();

    // ---- contacts (contacts.cpp) ----

    // Ends the pairs of a collider that leaves. The partner hears the exit later, from
    // deliverPendingExits, never inside the call that disabled or destroyed the collider.
    void leavePairs(Collider* col, Removal why);
    void deliverPendingExits();
    Collider* colliderAt(const BodyRec* r, int index) const;
    // Fills `gathered` with this step's touching pairs, sorted by key, contacts in the order found.
    void gatherPairs();
    struct RawPoint {
        PairKey key;
        uint32_t seq;
        Collider* a;
        Collider* b;
        const BodyRec* recA;
        const BodyRec* recB;
        bool trigger;
        ContactPoint point;
        btVector3 impulse;
    };
    std::vector<RawPoint> rawPoints;
    std::vector<RawPoint> triggerPoints;  // this step's trigger overlaps, from senseTriggers
    PairList gathered, nextActive, ended;

    static bool inWorld(const Ref<Collider>& c) { return c && c->physics_ && !c->destroyRequested(); }

    // Calls fn on every running component of the collider's object and, where different, of
    // its body's object, that overrides the hook (a ContactHook bit). Components destroyed or
    // disabled by an earlier call are skipped.
    template <class Fn>
    void sendTo(Collider* self, uint8_t hook, Fn&& fn) {
        sendTo(self, attached(self), hook, fn);
    }
    template <class Fn>
    void sendTo(Collider* self, Rigidbody* body, uint8_t hook, Fn&& fn);

    Rigidbody* attached(const Collider* c) const {
        auto it = colliders.find(c);
        return it != colliders.end() && it->second->body ? it->second->body->rb : nullptr;
    }

    void collisionFor(const PairState& s, bool forA, Collision& out) const;
    // Whether trigger stays to this record's objects would reach a listener acting on them in
    // the step being reported (asked once a step).
    bool wantsTriggerStay(BodyRec* r);
    uint64_t reportStep = 0;  // counts reportContacts calls
    static Rigidbody* bodyOf(const BodyRec* r) {
        if (r->rb) return r->rb;
        return r->standalone && r->standalone->body ? r->standalone->body->rb : nullptr;
    }
    Collision deliverScratch;
    int deliverDepth = 0;

    enum class Phase { Enter, Stay, Exit };
    void deliver(const PairKey& key, const PairState& s, Phase phase);
    struct Event {
        PairKey key;
        const PairState* state;  // in `gathered` or `ended`, neither of which a callback changes
        Phase phase;
    };
    std::vector<Event> events;
    void reportContacts();
};

}  // namespace sk
