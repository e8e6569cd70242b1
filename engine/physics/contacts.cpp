// Contact and trigger reports: after each step the touching pairs are gathered from the
// simulation, compared with the last step's, and each side hears enter, stay or exit, in the
// order of the pairs' instance ids. A collider that leaves owes the partner that stays an exit.
#include <algorithm>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world_impl.h"

namespace sk {

namespace {

// Points within the breaking distance count as touching: the step that first resolves an
// impact then also reports it, with the velocities from before the impact.
constexpr float kTouching = 0.02f;

}  // namespace

void PhysicsWorld::Impl::leavePairs(Collider* col, Removal why) {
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

void PhysicsWorld::Impl::deliverPendingExits() {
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

Collider* PhysicsWorld::Impl::colliderAt(const BodyRec* r, int index) const {
    if (r->standalone) return r->standalone->collider;
    if (r->colliders.empty()) return nullptr;
    if (!r->compound) return r->colliders[0]->collider;
    return index >= 0 && index < static_cast<int>(r->colliders.size()) ? r->colliders[index]->collider : nullptr;
}

std::map<PhysicsWorld::Impl::PairKey, PhysicsWorld::Impl::PairState> PhysicsWorld::Impl::gatherPairs() {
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

template <class Fn>
void PhysicsWorld::Impl::sendTo(Collider* self, Fn&& fn) {
    GameObject* objects[2] = {self->gameObject(), nullptr};
    if (Rigidbody* rb = attached(self); rb && rb->gameObject() != objects[0]) objects[1] = rb->gameObject();
    if (sendDepth == static_cast<int>(sendScratch.size()))
        sendScratch.push_back(std::make_unique<std::vector<Ref<Component>>>());
    std::vector<Ref<Component>>& targets = *sendScratch[sendDepth];
    struct Level {
        int& depth;
        std::vector<Ref<Component>>& list;
        ~Level() {
            list.clear();
            --depth;
        }
    } level{++sendDepth, targets};
    for (GameObject* o : objects) {
        if (!o || o->destroyRequested()) continue;
        targets.clear();
        for (auto& c : o->components()) targets.emplace_back(c.get());
        for (auto& ref : targets) {
            Component* c = ref.get();
            if (c && !c->destroyRequested() && c->awoken() && c->isActiveAndEnabled()) fn(c);
        }
    }
}

void PhysicsWorld::Impl::collisionFor(const PairState& s, bool forA, Collision& c) const {
    Collider* other = forA ? s.b : s.a;
    c.collider = other;
    c.rigidbody = attached(other);
    c.gameObject = other->gameObject();
    c.transform = c.rigidbody ? c.rigidbody->transform() : other->transform();
    c.contacts.assign(s.contacts.begin(), s.contacts.end());
    if (!forA)
        for (ContactPoint& p : c.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    const btVector3 rel = forA ? s.velocityB - s.velocityA : s.velocityA - s.velocityB;
    c.relativeVelocity = toGlm(rel);
    c.impulse = toGlm(forA ? s.impulse : -s.impulse);
}

void PhysicsWorld::Impl::deliver(const PairKey& key, const PairState& s, Phase phase) {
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
            // The kept one unless a callback delivers again from inside this one.
            Collision local;
            Collision& col = deliverDepth == 0 ? deliverScratch : local;
            collisionFor(s, side == 0, col);
            struct Level {
                int& depth;
                ~Level() { --depth; }
            } level{++deliverDepth};
            sendTo(self, [&](Component* c) {
                if (phase == Phase::Enter) c->OnCollisionEnter(col);
                else if (phase == Phase::Stay) c->OnCollisionStay(col);
                else c->OnCollisionExit(col);
            });
        }
    }
}

// The active pairs never read their contact points again (an exit carries none), so the
// event takes them rather than copying.
PhysicsWorld::Impl::PairState PhysicsWorld::Impl::takeForEvent(PairState& s) {
    PairState e;
    e.a = s.a;
    e.b = s.b;
    e.refA = s.refA;
    e.refB = s.refB;
    e.trigger = s.trigger;
    e.contacts = std::move(s.contacts);
    s.contacts.clear();
    e.impulse = s.impulse;
    e.velocityA = s.velocityA;
    e.velocityB = s.velocityB;
    std::copy(std::begin(s.heard), std::end(s.heard), e.heard);
    return e;
}

void PhysicsWorld::Impl::reportContacts() {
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
            events.push_back({b->first, takeForEvent(b->second), Phase::Enter});
            ++b;
        } else {
            std::copy(std::begin(a->second.heard), std::end(a->second.heard), b->second.heard);
            events.push_back({b->first, takeForEvent(b->second), Phase::Stay});
            ++a;
            ++b;
        }
    }
    active = std::move(now);
    for (const Event& e : events) deliver(e.key, e.state, e.phase);
}

}  // namespace sk
