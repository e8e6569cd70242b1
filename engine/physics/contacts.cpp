// Contact and trigger reports: after each step the touching pairs are gathered from the
// simulation, compared with the last step's, and each side hears enter, stay or exit, in the
// order of the pairs' instance ids. A collider that leaves owes the partner that stays an exit.
#include <algorithm>
#include <bit>
#include <chrono>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/shape_math.h"

namespace sk {

namespace {

// Points within the breaking distance count as touching: the step that first resolves an
// impact then also reports it, with the velocities from before the impact.
constexpr float kTouching = 0.02f;

// Each mask answers in one test whether a record hears that family of reports at all. gatherPairs
// and senseTrigger use them to drop a pair before any work is spent on it.
constexpr uint8_t kTriggerHooks = kTriggerEnterHook | kTriggerStayHook | kTriggerExitHook;
constexpr uint8_t kCollisionHooks = kCollisionEnterHook | kCollisionStayHook | kCollisionExitHook;

}  // namespace

// Drops every active pair that holds this collider. Only Leave owes the partner an exit, queued
// here and sent later by deliverPendingExits, so no callback runs while the list is being edited.
// Teardown sends nothing and also strikes queued exits that name the collider on either side.
void PhysicsWorld::Impl::leavePairs(Collider* col, Removal why) {
    if (why == Removal::Rebuild) return;  // it comes straight back: its contacts carry on
    for (auto it = active.begin(); it != active.end();) {
        const PairState& s = it->second;
        if (s.a != col && s.b != col) {
            ++it;
            continue;
        }
        // Index of the side that remains: when the leaver is s.b this is 0, so heard[0] is asked
        // and refA kept.
        const int stays = s.a == col ? 1 : 0;
        // An exit is owed only to a side that was given its enter. deliver sets the flag, so a
        // pair broken up before its second side was told leaves that side without an unmatched
        // exit.
        if (why == Removal::Leave && s.heard[stays])
            pendingExits.push_back({stays ? s.refB : s.refA, col, attached(col), s.trigger});
        it = active.erase(it);  // keeps the rest in key order
    }
    if (why == Removal::Teardown)
        std::erase_if(pendingExits, [col](const PendingExit& e) { return e.stays.get() == col || e.gone.get() == col; });
}

// Sends the queued exits batch by batch. Each batch is swapped out first because a callback may
// remove more colliders, which appends to pendingExits; the outer loop then picks those up until
// none are left.
void PhysicsWorld::Impl::deliverPendingExits() {
    while (!pendingExits.empty()) {
        std::vector<PendingExit> due;
        due.swap(pendingExits);
        for (const PendingExit& e : due) {
            Collider* gone = e.gone.get();
            // The exit lapses when the collider that left no longer resolves, since there is
            // nothing to hand to the callback, or when the partner has itself left the world
            // since.
            if (!gone || !inWorld(e.stays)) continue;
            if (e.trigger) {
                sendTo(e.stays.get(), kTriggerExitHook, [&](Component* c) { c->OnTriggerExit(gone); });
                continue;
            }
            // Only the identity of the departed side is filled in. Its body comes from goneBody,
            // noted at the moment of leaving.
            Collision col;
            col.collider = gone;
            col.rigidbody = e.goneBody.get();
            col.gameObject = gone->gameObject();
            col.transform = col.rigidbody ? col.rigidbody->transform() : gone->transform();
            sendTo(e.stays.get(), kCollisionExitHook, [&](Component* c) { c->OnCollisionExit(col); });
        }
    }
}

// Maps a contact point's index to the collider behind it. The index matters only for a compound
// shape, where it is the child's place in r->colliders; a single shape ignores it. An index out of
// range gives null, and gatherPairs then skips the point.
Collider* PhysicsWorld::Impl::colliderAt(const BodyRec* r, int index) const {
    if (r->standalone) return r->standalone->collider;
    if (r->colliders.empty()) return nullptr;
    if (!r->compound) return r->colliders[0]->collider;
    return index >= 0 && index < static_cast<int>(r->colliders.size()) ? r->colliders[index]->collider : nullptr;
}

// Flattens the simulation's contact points and the sensed trigger pairs into rawPoints, sorts them
// by pair, then folds each run of equal keys into one entry of gathered. The result is in key
// order with one entry per pair, which the merge in reportContacts depends on.
void PhysicsWorld::Impl::gatherPairs() {
    rawPoints.clear();
    lastContacts.clear();
    uint32_t seq = 0;
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const BodyRec* r0 = recOf(m->getBody0());
        const BodyRec* r1 = recOf(m->getBody1());
        if (!pairAllowed(r0, r1)) continue;
        // Nobody on either side hears collisions (limbs against limbs and floors): only the
        // debug view wants the points.
        const bool heard = (r0->heardHooks | r1->heardHooks) & kCollisionHooks;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // The distance is negative when the shapes overlap, so penetration passes. A gap of
            // 0.015 still counts as touching, one of 0.03 does not.
            if (pt.getDistance() > kTouching) continue;
            Collider* c0 = colliderAt(r0, pt.m_index0);
            Collider* c1 = colliderAt(r1, pt.m_index1);
            if (!c0 || !c1) continue;
            // Bullet may list the two bodies either way round. Ordering by instance id gives a
            // pair the same key each step: ids 7 and 3 always become (3, 7). Otherwise a flipped
            // manifold would read as an exit and a new enter. Normal and records are swapped along
            // with the colliders.
            const bool swap = c1->instanceId() < c0->instanceId();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            const bool trigger = a->isTrigger() || b->isTrigger();
            // normalWorldOnB points from body 1 towards body 0.
            const btVector3 normalOnA = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            if (!trigger) lastContacts.push_back({toGlm(point), toGlm(normalOnA)});
            // A solid pair nobody hears gets no entry, so if a listener is added while the two
            // already touch, the next report treats the pair as an enter.
            if (!heard && !trigger) continue;
            // seq keeps the order of discovery: std::sort is not stable, so without it a pair's
            // contact points could change places. The impulse is stored as the push on a, along
            // the normal that points towards a.
            rawPoints.push_back({PairKey{a->instanceId(), b->instanceId()}, seq++, a, b, swap ? r1 : r0,
                                 swap ? r0 : r1, trigger,
                                 ContactPoint{toGlm(point), toGlm(normalOnA), pt.getDistance(), a, b},
                                 normalOnA * pt.getAppliedImpulse()});
        }
    }
    // Trigger pairs were queued with sequence 0 and get their real number here, after the manifold
    // points. The queue is then emptied so that a pair is reported once per sensing.
    for (RawPoint& p : triggerPoints) {
        p.seq = seq++;
        rawPoints.push_back(p);
    }
    triggerPoints.clear();
    std::sort(rawPoints.begin(), rawPoints.end(), [](const RawPoint& x, const RawPoint& y) {
        return x.key != y.key ? x.key < y.key : x.seq < y.seq;
    });
    // Entries are reused so their contact lists keep their room from step to step.
    size_t used = 0;
    // The inner loop moves i past a whole run of one key. Points keyed (3,7), (3,7), (4,9) give
    // two entries, the first with two contacts and the sum of both impulses.
    for (size_t i = 0; i < rawPoints.size();) {
        const RawPoint& first = rawPoints[i];
        if (used == gathered.size()) gathered.emplace_back();
        auto& [key, s] = gathered[used++];
        key = first.key;
        s.a = first.a;
        s.b = first.b;
        // The entry mostly held this very pair last step: a handle is only made anew when not.
        if (!(s.refA == first.a)) s.refA = first.a;
        if (!(s.refB == first.b)) s.refB = first.b;
        s.trigger = first.trigger;
        s.contacts.clear();
        s.impulse = btVector3(0, 0, 0);
        s.velocityA = first.recA->velocityBeforeStep;
        s.velocityB = first.recB->velocityBeforeStep;
        s.bodyA = bodyOf(first.recA);
        s.bodyB = bodyOf(first.recB);
        // The body pointers hold for this step's enters and stays, which spares deliver and
        // collisionFor a lookup. withoutContacts does not carry them into the next step, where a
        // body may be gone.
        s.bodiesKnown = true;
        // The entry may have belonged to another pair last step, so its flags start clear.
        s.heard[0] = s.heard[1] = false;
        // Collision stays go out regardless; only trigger stays are asked for. The const_cast is
        // there because wantsTriggerStay stores its answer in the record.
        s.stayWanted[0] = !s.trigger || wantsTriggerStay(const_cast<BodyRec*>(first.recA));
        s.stayWanted[1] = !s.trigger || wantsTriggerStay(const_cast<BodyRec*>(first.recB));
        for (; i < rawPoints.size() && rawPoints[i].key == key; ++i) {
            if (s.trigger) continue;
            s.contacts.push_back(rawPoints[i].point);
            s.impulse += rawPoints[i].impulse;
        }
    }
    // Entries beyond those filled are last step's leftovers. With five pairs then and three now,
    // the last two must go or they would still count as touching.
    gathered.erase(gathered.begin() + static_cast<std::ptrdiff_t>(used), gathered.end());
}

// Bullet's own detection has to run first, as it refreshes the broadphase boxes that senseTriggers
// reads.
void PhysicsWorld::Impl::Dynamics::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    // With the same poses the contacts were found with; ours, so not counted as Bullet's time.
    const auto start = std::chrono::steady_clock::now();
    impl->senseTriggers();
    impl->senseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// Bullet tests no pair of two resting objects; a trigger rests when it belongs to no body.
bool awake(const BodyRec* r) {
    if (r->isTrigger) return r->standalone && r->standalone->body;
    return r->body->isActive();
}

// Goes by component type alone, so a disabled component counts as well; sendTo checks each
// component's state when it delivers.
uint8_t hooksOf(const GameObject* o) {
    uint8_t hooks = 0;
    for (auto& c : o->components()) hooks |= c->type().contactHooks;
    return hooks;
}

// Each object sendTo would deliver to, for any collider of the record (one may come twice).
template <class Fn>
void forEachListeningObject(const BodyRec* r, Fn&& fn) {
    if (r->standalone) {
        const GameObject* own = r->standalone->collider->gameObject();
        fn(own);
        if (const BodyRec* body = r->standalone->body; body && body->rb->gameObject() != own)
            fn(body->rb->gameObject());
        return;
    }
    // Two colliders on one child object make fn see that object twice, so fn must bear repeats.
    // Both uses here merely set flags.
    const GameObject* own = r->rb->gameObject();
    fn(own);
    for (const ColliderRec* c : r->colliders)
        if (c->collider->gameObject() != own) fn(c->collider->gameObject());
}

// The contact hooks heard on the objects sendTo would deliver to, for any collider of the record.
uint8_t hooksOf(const BodyRec* r) {
    uint8_t hooks = 0;
    forEachListeningObject(r, [&hooks](const GameObject* o) { hooks |= hooksOf(o); });
    return hooks;
}

}  // namespace

// Sorts the records into lists by layer, so each trigger looks only at the layers in its mask.
// Overlapping boxes then go to senseTrigger for the exact test.
void PhysicsWorld::Impl::senseTriggers() {
    triggerPoints.clear();
    for (auto& list : solidsByLayer) list.clear();
    for (auto& list : triggersByLayer) list.clear();
    bool anyTrigger = false;
    const uint64_t version = world.componentsVersion();
    for (BodyRec* r : recs) {
        // A record with no layer bit must not get further: countr_zero of zero is the width of the
        // type, not the index of a layer.
        if (!r->inWorld || r->noContacts || !r->layerBit) continue;
        // The hooks are gathered anew only when the world's components have changed. This covers
        // solids too and comes before the early return below, because gatherPairs reads heardHooks
        // even in a world without triggers.
        if (r->hooksVersion != version) {
            r->heardHooks = hooksOf(r);
            r->hooksVersion = version;
        }
        const btBroadphaseProxy* proxy = r->body->getBroadphaseHandle();
        if (!proxy) continue;
        const int layer = std::countr_zero(r->layerBit);
        (r->isTrigger ? triggersByLayer : solidsByLayer)[layer].push_back({r, proxy->m_aabbMin, proxy->m_aabbMax});
        anyTrigger = anyTrigger || r->isTrigger;
    }
    if (!anyTrigger) return;
    for (const auto& list : triggersByLayer)
        for (const Sensed& t : list)
            for (uint32_t layers = t.rec->layerMask; layers; layers &= layers - 1) {
                // Takes the lowest set bit, which the loop header then clears: a mask of binary
                // 1010 visits layer 1, then layer 3.
                const int layer = std::countr_zero(layers);
                for (const Sensed& other : solidsByLayer[layer])
                    if (TestAabbAgainstAabb2(t.lo, t.hi, other.lo, other.hi)) senseTrigger(t.rec, other.rec);
                // Going on only towards a higher order also keeps a trigger from being tested
                // against itself.
                for (const Sensed& other : triggersByLayer[layer])
                    if (other.rec->order > t.rec->order && TestAabbAgainstAabb2(t.lo, t.hi, other.lo, other.hi))
                        senseTrigger(t.rec, other.rec);  // each pair of triggers once
            }
}

namespace {

// Whether two convex shapes overlap or come within touching distance. A trigger needs no
// contact points, so GJK on the shapes' cores is enough: no penetration depth is worked out.
bool touchingExactly(const ColliderRec& a, const btTransform& wa, const ColliderRec& b, const btTransform& wb) {
    const auto* sa = static_cast<const btConvexShape*>(a.shape.get());
    const auto* sb = static_cast<const btConvexShape*>(b.shape.get());
    btGjkEpaSolver2::sResults res;
    // Distance measures between the shapes without their margins and returns false when it finds
    // no gap there. Otherwise the margins are taken off: cores 0.09 apart with margins of 0.04
    // each leave 0.01, which counts as touching.
    if (!btGjkEpaSolver2::Distance(sa, wa, sb, wb, wb.getOrigin() - wa.getOrigin(), res)) return true;
    return res.distance - sa->getMargin() - sb->getMargin() <= kTouching;
}

// Most of what a sensing volume meets lies well inside or well outside it: the box around the
// other shape settles those without GJK. 1: touching, -1: not, 0: look closer.
int byBounds(const ColliderRec& trigger, const btTransform& tw, const btVector3& lo, const btVector3& hi) {
    const btVector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    if (trigger.type == ColliderShape::Box) {
        const btMatrix3x3& basis = tw.getBasis();
        const btVector3 local = (centre - tw.getOrigin()) * basis;  // into the box's frame
        // Half extents of the world-aligned box as seen along the trigger's own axes. A half size
        // of (1, 1, 0) against a trigger turned 45 degrees about Z reaches about 1.41 along its X
        // and Y.
        const btVector3 reach = half * basis.absolute();
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const float d = std::abs(local[k]);
            // One separated axis is enough for "not touching", while "touching" needs all three
            // axes inside. With a half extent of 2 and a reach of 0.5, a distance of 2.6 is out,
            // 1.4 is inside, and 2.0 leaves the question open.
            if (d - reach[k] > trigger.halfExtents[k] + kTouching) return -1;
            inside = inside && d + reach[k] <= trigger.halfExtents[k];
        }
        return inside ? 1 : 0;
    }
    if (trigger.type == ColliderShape::Sphere) {
        const btVector3 d = (centre - tw.getOrigin()).absolute();
        // Offset from the sphere's centre to the nearest point of the box, zero on an axis where
        // the centre lies within the box's span. For d = (3, 0, 0) and half = (1, 1, 1) it is (2,
        // 0, 0); the farthest corner, d + half, is about 4.24 away. A radius of 1.9 misses, 5
        // holds the whole box, 2.5 needs the closer test.
        const btVector3 nearest = (d - half).absolute() * btVector3(d.x() > half.x(), d.y() > half.y(), d.z() > half.z());
        if (nearest.length() > trigger.radius + kTouching) return -1;
        return (d + half).length() <= trigger.radius ? 1 : 0;
    }
    return 0;
}

bool touching(const ColliderRec& a, const btTransform& wa, const ColliderRec& b, const btTransform& wb) {
    btVector3 lo, hi;
    b.shape->getAabb(wb, lo, hi);
    // Zero falls through to the exact tests; 1 and -1 become true and false.
    if (const int settled = byBounds(a, wa, lo, hi)) return settled > 0;
    // A sphere against a sphere, box or capsule: the other's nearest point to its centre.
    if (a.type == ColliderShape::Sphere)
        return (closestPoint(b, wa.getOrigin()) - wa.getOrigin()).length() <= a.radius + kTouching;
    if (b.type == ColliderShape::Sphere)
        return (closestPoint(a, wb.getOrigin()) - wb.getOrigin()).length() <= b.radius + kTouching;
    return touchingExactly(a, wa, b, wb);
}

}  // namespace

// Expects t to be a trigger's record, whose single collider sits in standalone. The checks run
// from cheap to costly: listeners, then filters and rest, then shapes.
void PhysicsWorld::Impl::senseTrigger(BodyRec* t, BodyRec* other) {
    if (!((t->heardHooks | other->heardHooks) & kTriggerHooks)) return;
    if (!pairAllowed(t, other) || (!awake(t) && !awake(other))) return;  // the boxes meet
    const ColliderRec& tc = *t->standalone;
    const btTransform tw = tc.worldTransform();
    auto test = [&](const ColliderRec& oc) {
        if (!touching(tc, tw, oc, oc.worldTransform())) return;
        const bool swap = oc.collider->instanceId() < tc.collider->instanceId();
        Collider* first = swap ? oc.collider : tc.collider;
        Collider* second = swap ? tc.collider : oc.collider;
        // The contact is a blank that only names the colliders, since gatherPairs copies no
        // contacts for a trigger pair.
        triggerPoints.push_back({PairKey{first->instanceId(), second->instanceId()}, 0, first, second,
                                 swap ? other : t, swap ? t : other, true, ContactPoint{{}, {}, 0, first, second},
                                 btVector3(0, 0, 0)});
    };
    // Each collider of a body makes a pair of its own, so a body with three colliders can enter
    // the same trigger three times.
    if (other->standalone) test(*other->standalone);
    else
        for (const ColliderRec* oc : other->colliders) test(*oc);
}

template <class Fn>
void PhysicsWorld::Impl::sendTo(Collider* self, Rigidbody* rb, uint8_t hook, Fn&& fn) {
    // A report goes to the collider's own object first, then to its body's object when that is
    // another one. This is how a component beside the Rigidbody hears contacts of colliders on
    // child objects.
    GameObject* objects[2] = {self->gameObject(), nullptr};
    if (rb && rb->gameObject() != objects[0]) objects[1] = rb->gameObject();
    // Most pairs touch objects none of whose components hears this hook: nothing to build.
    auto hears = [hook](const GameObject* o) {
        if (!o || o->destroyRequested()) return false;
        for (auto& c : o->components())
            if (c->type().contactHooks & hook) return true;
        return false;
    };
    if (!hears(objects[0]) && !hears(objects[1])) return;
    // Every nesting depth has its own list, because a callback may cause another sendTo while this
    // one is still walking its targets. The lists are held by pointer so that the reference below
    // survives growth of sendScratch.
    if (sendDepth == static_cast<int>(sendScratch.size()))
        sendScratch.push_back(std::make_unique<std::vector<Ref<Component>>>());
    std::vector<Ref<Component>>& targets = *sendScratch[sendDepth];
    // Restores the depth and lets go of the handles on every way out, an exception from a callback
    // included.
    struct Level {
        int& depth;
        std::vector<Ref<Component>>& list;
        ~Level() {
            list.clear();
            --depth;
        }
    } level{++sendDepth, targets};
    for (GameObject* o : objects) {
        // Asked again after hears: a callback on the first object may have requested the
        // destruction of the second.
        if (!o || o->destroyRequested()) continue;
        targets.clear();
        // The listeners are copied as handles before any is called, since a callback may add or
        // remove components. Each handle is resolved and its state checked just before its own
        // call.
        for (auto& c : o->components())
            if (c->type().contactHooks & hook) targets.emplace_back(c.get());
        for (auto& ref : targets) {
            Component* c = ref.get();
            if (!c || c->destroyRequested() || !c->awoken() || !c->isActiveAndEnabled()) continue;
            if (hook == kTriggerStayHook && !c->WantsTriggerStay()) continue;
            fn(c);
        }
    }
}

// Builds the report as one side sees it. The pair is stored from a's point of view, so for b the
// normals, the collider roles and the impulse are turned round, on the copy in c only.
void PhysicsWorld::Impl::collisionFor(const PairState& s, bool forA, Collision& c) const {
    Collider* other = forA ? s.b : s.a;
    c.collider = other;
    c.rigidbody = s.bodiesKnown ? (forA ? s.bodyB : s.bodyA) : attached(other);
    c.gameObject = other->gameObject();
    c.transform = c.rigidbody ? c.rigidbody->transform() : other->transform();
    c.contacts.assign(s.contacts.begin(), s.contacts.end());
    if (!forA)
        for (ContactPoint& p : c.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    // Velocity of the other side relative to the listener. If a moves at (5, 0, 0) into a resting
    // b, a hears (-5, 0, 0) and b hears (5, 0, 0).
    const btVector3 rel = forA ? s.velocityB - s.velocityA : s.velocityA - s.velocityB;
    c.relativeVelocity = toGlm(rel);
    c.impulse = toGlm(forA ? s.impulse : -s.impulse);
}

void PhysicsWorld::Impl::deliver(const PairKey& key, const PairState& s, Phase phase) {
    for (int side = 0; side < 2; ++side) {
        // Checked before each side, because the first side's callback may take either collider out
        // of the world. From then on leavePairs and the pending exits settle what is still owed.
        if (!inWorld(s.refA) || !inWorld(s.refB)) return;
        if (phase == Phase::Stay && !s.stayWanted[side]) continue;
        Collider* self = side == 0 ? s.a : s.b;
        Collider* other = side == 0 ? s.b : s.a;
        Rigidbody* body = s.bodiesKnown ? (side == 0 ? s.bodyA : s.bodyB) : attached(self);
        // Marked on the entry in active, which is where leavePairs looks, and before the callback
        // runs, so a collider removed from inside its own enter still yields the exit.
        if (phase == Phase::Enter)
            if (PairState* st = findActive(key)) st->heard[side] = true;
        if (s.trigger) {
            const uint8_t hook = phase == Phase::Enter  ? kTriggerEnterHook
                                 : phase == Phase::Stay ? kTriggerStayHook
                                                        : kTriggerExitHook;
            sendTo(self, body, hook, [&](Component* c) {
                if (phase == Phase::Enter) c->OnTriggerEnter(other);
                else if (phase == Phase::Stay) c->OnTriggerStay(other);
                else c->OnTriggerExit(other);
            });
        } else {
            // The kept one unless a callback delivers again from inside this one; filled for
            // the first component that hears it.
            Collision local;
            // The depth is read before level raises it; the other way round even the outermost
            // delivery would use local.
            Collision& col = deliverDepth == 0 ? deliverScratch : local;
            bool filled = false;
            struct Level {
                int& depth;
                ~Level() { --depth; }
            } level{++deliverDepth};
            const uint8_t hook = phase == Phase::Enter  ? kCollisionEnterHook
                                 : phase == Phase::Stay ? kCollisionStayHook
                                                        : kCollisionExitHook;
            sendTo(self, body, hook, [&](Component* c) {
                if (!filled) {
                    collisionFor(s, side == 0, col);
                    filled = true;
                }
                if (phase == Phase::Enter) c->OnCollisionEnter(col);
                else if (phase == Phase::Stay) c->OnCollisionStay(col);
                else c->OnCollisionExit(col);
            });
        }
    }
}

// Asks the listeners at most once per record and report: stayAskedAt holds the step of the last
// answer, so a body inside ten triggers is asked once and the answer reused.
bool PhysicsWorld::Impl::wantsTriggerStay(BodyRec* r) {
    if (r->stayAskedAt == reportStep) return r->stayWanted;
    r->stayAskedAt = reportStep;
    r->stayWanted = false;
    if (!(r->heardHooks & kTriggerStayHook)) return false;
    forEachListeningObject(r, [r](const GameObject* o) {
        for (auto& c : o->components())
            if ((c->type().contactHooks & kTriggerStayHook) && c->WantsTriggerStay()) r->stayWanted = true;
    });
    return r->stayWanted;
}

// Compares last step's pairs (active) with this step's (gathered) by merging two lists in key
// order. All events are worked out before the first callback runs, so callbacks cannot disturb the
// comparison.
void PhysicsWorld::Impl::reportContacts() {
    ++reportStep;
    gatherPairs();
    events.clear();
    ended.clear();
    nextActive.clear();
    // Keeps what a later exit has to report, leaving out the contact list. An exit therefore
    // carries the impulse and velocities of the last step in which the pair touched.
    auto withoutContacts = [](const PairState& s) {
        PairState k;
        k.a = s.a;
        k.b = s.b;
        k.refA = s.refA;
        k.refB = s.refB;
        k.trigger = s.trigger;
        k.impulse = s.impulse;
        k.velocityA = s.velocityA;
        k.velocityB = s.velocityB;
        std::copy(std::begin(s.heard), std::end(s.heard), k.heard);
        return k;
    };
    auto a = active.begin();
    auto b = gathered.begin();
    // Exits first into their own list, so the events can point into it.
    for (auto x = active.begin(), y = gathered.begin(); x != active.end();) {
        if (y == gathered.end() || x->first < y->first) {
            ended.push_back(*x);
            ended.back().second.contacts.clear();
            ++x;
        } else if (y->first < x->first) {
            ++y;
        } else {
            ++x;
            ++y;
        }
    }
    // Walks ended in step with the Exit branch below. Both loops meet the missing keys in the same
    // order, so their conditions must stay alike.
    auto e = ended.begin();
    // With active (1,2), (3,4) and gathered (3,4), (5,6) this yields exit (1,2), stay (3,4), enter
    // (5,6), and nextActive receives (3,4), (5,6), again in key order.
    while (a != active.end() || b != gathered.end()) {
        if (b == gathered.end() || (a != active.end() && a->first < b->first)) {
            events.push_back({e->first, &e->second, Phase::Exit});
            ++e;
            ++a;
        } else if (a == active.end() || b->first < a->first) {
            events.push_back({b->first, &b->second, Phase::Enter});
            nextActive.emplace_back(b->first, withoutContacts(b->second));
            ++b;
        } else {
            std::copy(std::begin(a->second.heard), std::end(a->second.heard), b->second.heard);
            events.push_back({b->first, &b->second, Phase::Stay});
            // The same pair goes on: its kept entry moves over (the handles with it).
            PairState& kept = a->second;
            kept.trigger = b->second.trigger;
            kept.impulse = b->second.impulse;
            kept.velocityA = b->second.velocityA;
            kept.velocityB = b->second.velocityB;
            nextActive.emplace_back(b->first, std::move(kept));
            ++a;
            ++b;
        }
    }
    // Must come before delivery: deliver marks heard through findActive, and a callback that
    // removes a collider edits active through leavePairs. The events point into ended and
    // gathered, which neither of them touches.
    active.swap(nextActive);
    for (const Event& ev : events) deliver(ev.key, *ev.state, ev.phase);
}

}  // namespace sk
