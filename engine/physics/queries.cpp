// Casts and overlaps against the colliders in the world: the broadphase finds the candidates,
// the exact shape tests decide, and results come nearest first (ties by instance id).
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/shape_math.h"

namespace sk {

namespace {

// Caps the reach of each cast: a caller may pass an infinite maxDistance, and the end point,
// origin plus direction times reach, has to stay finite.
constexpr float kMaxQueryDistance = 1e5f;

// Gathers the objects whose broadphase boxes the ray meets; a box hit says nothing yet about the
// shape inside. RaycastAll fills in the ray fields inherited from Bullet and runs the exact tests
// after the walk.
struct Candidates : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// The same gathering for a box. OverlapSphere asks with the cube around its sphere, so objects
// near the cube's corners can turn up here and still fail the distance test.
struct AabbCandidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

// Chooses colliders one by one, since the parts of one body may sit on different game objects. The
// layer is that of the collider's own object, whereas contact pairs go by layerOf, which takes the
// body's object for a Rigidbody's record.
struct QueryFilter {
    LayerMask mask;
    bool hitTriggers;
    bool accepts(const ColliderRec& c) const {
        if (!mask.contains(c.collider->gameObject()->layer())) return false;
        return hitTriggers || !c.collider->isTrigger();
    }
};

// A record stands either for one standalone collider or for a body with a list of them. The
// references passed to fn are to the ColliderRecs themselves, not to copies, so FirstHit and
// SphereCast may keep their addresses until the query ends.
static void forEachCollider(const BodyRec* r, const QueryFilter& f, const auto& fn) {
    if (r->standalone) {
        if (f.accepts(*r->standalone)) fn(*r->standalone);
        return;
    }
    for (const ColliderRec* c : r->colliders)
        if (f.accepts(*c)) fn(*c);
}

// The body is taken from the collider's record, not from the object that was hit, because a
// standalone collider can still belong to a Rigidbody. With a body, hit.transform is the body's
// transform and not the collider's.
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
    // Negated comparisons make NaN fail too. An infinite length is refused because dividing by it
    // would leave no usable direction.
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) return hits;
    Impl& i = *impl_;
    // Brings pending rebuilds and transforms moved by hand into the broadphase first; otherwise
    // the ray would meet objects where they last were.
    i.flushForQuery();
    const btVector3 from = toBt(origin), dir = toBt(direction / len);
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 to = from + dir * reach;
    Candidates cb;
    for (int k = 0; k < 3; ++k) {
        // Bullet's box test multiplies by the inverse direction and uses the signs to pick the
        // near side on each axis. A zero component gets a huge inverse in place of a division by
        // zero: direction (0, 0, -2) becomes dir (0, 0, -1), inverses (BT_LARGE_FLOAT,
        // BT_LARGE_FLOAT, -1) and signs (0, 0, 1).
        cb.m_rayDirectionInverse[k] = dir[k] == 0 ? BT_LARGE_FLOAT : 1 / dir[k];
        cb.m_signs[k] = cb.m_rayDirectionInverse[k] < 0;
    }
    // As dir has length one, this is the reach itself, in the same unit as the t of a hit.
    cb.m_lambda_max = dir.dot(to - from);
    // The call's own setting wins; UseGlobal falls back to queriesHitTriggers, and any other value
    // but Collide leaves triggers out.
    const QueryFilter f{mask, triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                             : triggers == QueryTriggerInteraction::Collide};
    i.broadphase.rayTest(from, to, cb);
    if (f.hitTriggers) i.triggerBroadphase.rayTest(from, to, cb);
    for (const btCollisionObject* o : cb.objects) {
        const BodyRec* r = recOf(o);
        if (!r) continue;
        forEachCollider(r, f, [&](const ColliderRec& c) {
            float t;
            btVector3 n;
            if (rayCollider(c, from, dir, reach, t, n)) hits.push_back(makeHit(c, from + dir * t, n, t));
        });
    }
    // std::sort keeps no order among equals, so without the instance id the order of level hits
    // could change with the broadphase's walk.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->instanceId() < b.collider->instanceId();
    });
    return hits;
}

namespace {

// Keeps only the nearest hit while the broadphase walks the ray, so a first-hit cast allocates
// nothing; ties go to the lower instance id, as in the all-hits order.
struct FirstHit : btBroadphaseRayCallback {
    const QueryFilter* filter = nullptr;
    btVector3 from, dir;
    float reach = 0;
    const ColliderRec* best = nullptr;
    float bestT = 0;
    btVector3 bestNormal;
    // Goes on after a hit, because the tree does not hand out boxes by distance and a later one
    // may hold a nearer hit.
    bool process(const btBroadphaseProxy* proxy) override {
        const BodyRec* r = recOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!r) return true;
        forEachCollider(r, *filter, [&](const ColliderRec& c) {
            float t;
            btVector3 n;
            if (!rayCollider(c, from, dir, reach, t, n)) return;
            // Hits at t = 4 from ids 12 and 9 leave 9 as the best whichever comes first.
            if (best && (t > bestT || (t == bestT && c.collider->instanceId() > best->collider->instanceId()))) return;
            best = &c;
            bestT = t;
            bestNormal = n;
        });
        return true;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    Impl& i = *impl_;
    i.flushForQuery();
    const QueryFilter f{mask, triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                             : triggers == QueryTriggerInteraction::Collide};
    FirstHit cb;
    cb.filter = &f;
    cb.from = toBt(origin);
    cb.dir = toBt(direction / len);
    cb.reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 to = cb.from + cb.dir * cb.reach;
    for (int k = 0; k < 3; ++k) {
        cb.m_rayDirectionInverse[k] = cb.dir[k] == 0 ? BT_LARGE_FLOAT : 1 / cb.dir[k];
        cb.m_signs[k] = cb.m_rayDirectionInverse[k] < 0;
    }
    cb.m_lambda_max = cb.dir.dot(to - cb.from);
    i.broadphase.rayTest(cb.from, to, cb);
    // The same callback goes on over the triggers, so a trigger wins only if it is nearer than the
    // best solid, or level with it and lower in id.
    if (f.hitTriggers) i.triggerBroadphase.rayTest(cb.from, to, cb);
    // On a miss the caller's hit is left untouched.
    if (!cb.best) return false;
    hit = makeHit(*cb.best, cb.from + cb.dir * cb.bestT, cb.bestNormal, cb.bestT);
    return true;
}

// Lets Bullet's convex sweep find the impact, then works out which collider was struck.
// hit.distance is how far the sphere's centre travelled, not the distance to hit.point: with a
// reach of 10, a fraction of 0.3 gives 3.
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
        // Stands in for Bullet's group and mask test: an object is worth sweeping when at least
        // one of its colliders passes the filter.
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
            // A part the sphere already touches at its start is ignored, so a cast begun against a
            // collider does not report it. Returning the fraction unchanged leaves the sweep open
            // for other objects.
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
    // The closest fraction found among the solids carries over, so a trigger has to be strictly
    // nearer to replace one.
    if (f.hitTriggers)
        i.triggerWorld->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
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
    const QueryFilter f{mask, triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                             : triggers == QueryTriggerInteraction::Collide};
    const btVector3 reach(radius, radius, radius);
    i.broadphase.aabbTest(c - reach, c + reach, cb);
    if (f.hitTriggers) i.triggerBroadphase.aabbTest(c - reach, c + reach, cb);
    for (const btCollisionObject* o : cb.objects)
        if (const BodyRec* r = recOf(o))
            forEachCollider(r, f, [&](const ColliderRec& cr) {
                // Comparing squares saves a root, and a sphere that just touches counts: with
                // radius 2, a closest point 2 away passes as 4 <= 4.
                if ((closestPoint(cr, c) - c).length2() <= radius * radius) out.push_back(cr.collider);
            });
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    return out;
}

// Poses and sizes come from the records after a flush, so a change made since the last step
// already shows, while the contacts are the ones last stored in lastContacts.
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
            // The meaning of size depends on the type: full edge lengths for a box, the radius in
            // x for a sphere, radius and full height for the rest. A half height of 0.5 with
            // radius 0.5 gives 2 * (0.5 + 0.5) = 2, caps included.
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

// A collider without a record gives p back, which a caller measuring the distance reads as zero.
Vector3 PhysicsWorld::colliderClosestPoint(const Collider* c, const Vector3& p) {
    impl_->flushForQuery();
    auto it = impl_->colliders.find(c);
    if (it == impl_->colliders.end()) return p;
    return toGlm(closestPoint(*it->second, toBt(p)));
}

}  // namespace sk
