/*
 * Answers ray, nearest-point and volume questions about one box, sphere or capsule collider by
 * direct formulas. Both geometric tests carry the query into the collider's own frame, solve it
 * there and turn the result back into world space; a sphere needs only its centre, so it skips
 * that trip. Capsules are reduced to one case by swapping axes until their length runs along Y.
 * Nothing is kept between calls.
 */
#include "engine/physics/shape_math.h"

#include <algorithm>
#include <cmath>

namespace sk::physics_detail {

namespace {

// Solves |m + t * d| = r for the nearer root. The quadratic's leading term is taken as 1, so d
// must be a unit vector. With the centre 5 straight ahead and r = 1: b = -5, cc = 24, disc = 1 and
// t = 4.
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

// p is in the capsule frame and hh is half the straight part, without the round ends.
btVector3 closestOnSegment(const btVector3& p, float hh) {
    return {0, std::clamp<float>(p.y(), -hh, hh), 0};
}

}  // namespace

// Ray against one collider in world space; a ray that starts inside (or on) it misses, so a
// cast from just past a surface moves on to the next collider.
bool rayCollider(const ColliderRec& c, const btVector3& from, const btVector3& dir, float maxDistance, float& t,
                 btVector3& normal) {
    const btTransform w = c.worldTransform();
    if (c.type == ColliderShape::Sphere) {
        // t may already be written when the distance test fails, so callers may read it only after
        // a true result.
        if (!raySphere(from, dir, w.getOrigin(), c.radius, t) || t > maxDistance) return false;
        normal = (from + dir * t - w.getOrigin()).normalized();
        return true;
    }
    // The transpose undoes the basis only while that is a pure rotation. Lengths are then kept, so
    // a t found in the local frame is also the world distance.
    const btMatrix3x3 inv = w.getBasis().transpose();
    const btVector3 o = inv * (from - w.getOrigin());
    const btVector3 d = inv * dir;
    if (c.type == ColliderShape::Box) {
        const btVector3& h = c.halfExtents;
        if (std::abs(o.x()) <= h.x() && std::abs(o.y()) <= h.y() && std::abs(o.z()) <= h.z()) return false;
        // The ray is inside the box between the last slab it enters and the first it leaves. With
        // half extents 1, o = (-3, 0, 0) and d = (1, 0, 0), X gives 2 and 4, Y and Z set no limit,
        // and the hit is at 2 on the -X face.
        float tEnter = -1e30f, tExit = 1e30f;
        int enterAxis = -1;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces would divide by nearly zero. It either stays
            // outside the slab for good or is not limited by it.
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
    // A ray running along the axis cannot enter through the side wall, so only the end spheres are
    // tried.
    if (a > 1e-12f) {
        const float b = lo.x() * ld.x() + lo.z() * ld.z();
        const float cc = lo.x() * lo.x() + lo.z() * lo.z() - r * r;
        const float disc = b * b - a * cc;
        if (disc >= 0) {
            const float tc = (-b - std::sqrt(disc)) / a;
            // The root belongs to an endless cylinder; a hit past the straight part is left to the
            // end spheres.
            if (tc >= 0 && std::abs(lo.y() + tc * ld.y()) <= hh) best = tc;
        }
    }
    // Whole spheres can be tested although half of each lies within the capsule: a ray from
    // outside meets the surface before any inner point, so the minimum stays right.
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

// A point inside comes back unchanged for each shape. For spheres and capsules the length test
// also keeps a point at the centre from dividing by zero.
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

// A capsule is one sphere, made of its two ends, plus a cylinder 2 * halfHeight long. Radius 1 and
// halfHeight 1 give 4.18879 + 6.28319 = 10.47198.
float volumeOf(const ColliderRec& c) {
    switch (c.type) {
        case ColliderShape::Box: return 8 * c.halfExtents.x() * c.halfExtents.y() * c.halfExtents.z();
        case ColliderShape::Sphere: return 4.18879f * c.radius * c.radius * c.radius;
        case ColliderShape::Capsule:
            return 4.18879f * c.radius * c.radius * c.radius + 6.28319f * c.radius * c.radius * c.halfHeight;
    }
    return 0;
}

}  // namespace sk::physics_detail
