#include "engine/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>

namespace sk {

namespace {

constexpr float kPi = 3.14159265358979f;

using Vertex = MeshVertex;

// Triangles wind counter-clockwise seen from outside (normal = (b - a) x (c - a)).
void addTriangle(std::vector<Vertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 na, Vector3 nb, Vector3 nc) {
    out.push_back({a, na});
    out.push_back({b, nb});
    out.push_back({c, nc});
}

// A surface of revolution about Y from a profile of (radius, y, normal radius, normal y) rings.
std::vector<Vertex> lathe(const std::vector<Vector4>& profile, int segments) {
    std::vector<Vertex> v;
    auto at = [&](const Vector4& ring, float angle, bool normal) {
        const float c = std::cos(angle), s = std::sin(angle);
        return normal ? Vector3(ring.z * c, ring.w, ring.z * s) : Vector3(ring.x * c, ring.y, ring.x * s);
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vector4 &lo = profile[i], &hi = profile[i + 1];
        for (int k = 0; k < segments; ++k) {
            const float a0 = 2 * kPi * k / segments, a1 = 2 * kPi * (k + 1) / segments;
            const Vector3 p00 = at(lo, a0, false), p01 = at(lo, a1, false), p10 = at(hi, a0, false),
                          p11 = at(hi, a1, false);
            const Vector3 n00 = glm::normalize(at(lo, a0, true)), n01 = glm::normalize(at(lo, a1, true)),
                          n10 = glm::normalize(at(hi, a0, true)), n11 = glm::normalize(at(hi, a1, true));
            // With the angle running from +X towards +Z and y rising, (p01 - p00) x (p10 - p00)
            // points inward, so the order below winds outward.
            if (glm::length(p10 - p11) > 1e-6f) addTriangle(v, p00, p10, p11, n00, n10, n11);
            if (glm::length(p00 - p01) > 1e-6f) addTriangle(v, p00, p11, p01, n00, n11, n01);
        }
    }
    return v;
}

}  // namespace

std::vector<MeshVertex> BoxMesh() {
    std::vector<Vertex> v;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[a] * sign;
            const Vector3 u = axes[(a + 1) % 3] * sign, w = axes[(a + 2) % 3];
            const Vector3 c = n * 0.5f;
            const Vector3 p0 = c - u * 0.5f - w * 0.5f, p1 = c + u * 0.5f - w * 0.5f, p2 = c + u * 0.5f + w * 0.5f,
                          p3 = c - u * 0.5f + w * 0.5f;
            // u x w = sign * n_axis x ... keep the winding outward whatever the sign.
            if (glm::dot(glm::cross(p1 - p0, p2 - p0), n) > 0) {
                addTriangle(v, p0, p1, p2, n, n, n);
                addTriangle(v, p0, p2, p3, n, n, n);
            } else {
                addTriangle(v, p0, p2, p1, n, n, n);
                addTriangle(v, p0, p3, p2, n, n, n);
            }
        }
    return v;
}

namespace {
int level(int detail) { return std::clamp(detail, 0, kMeshDetailLevels - 1); }
// Around the Y axis, for spheres and cylinders; multiples of four keep the widest points.
int roundSegments(int detail) {
    static constexpr int kSegments[kMeshDetailLevels] = {24, 16, 12, 8};
    return kSegments[level(detail)];
}
}  // namespace

std::vector<MeshVertex> SphereMesh(int detail) {
    std::vector<Vector4> profile;
    static constexpr int kRings[kMeshDetailLevels] = {16, 10, 6, 4};
    const int rings = kRings[level(detail)];
    for (int i = 0; i <= rings; ++i) {
        const float phi = -kPi / 2 + kPi * i / rings;
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    return lathe(profile, roundSegments(detail));
}

std::vector<MeshVertex> CapsuleMesh(float height, int detail) {
    const float half = std::max(0.0f, height - 1) * 0.5f;
    std::vector<Vector4> profile;
    static constexpr int kCapRings[kMeshDetailLevels] = {8, 5, 3, 2};
    static constexpr int kCapsuleSegments[kMeshDetailLevels] = {20, 12, 8, 8};
    const int capRings = kCapRings[level(detail)];
    for (int i = 0; i <= capRings; ++i) {
        const float phi = -kPi / 2 + (kPi / 2) * i / capRings;
        profile.push_back({0.5f * std::cos(phi), -half + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    for (int i = 0; i <= capRings; ++i) {
        const float phi = (kPi / 2) * i / capRings;
        profile.push_back({0.5f * std::cos(phi), half + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    return lathe(profile, kCapsuleSegments[level(detail)]);
}

std::vector<MeshVertex> CylinderMesh(int detail) {
    // Caps have their own rings so their normals stay flat.
    const std::vector<Vector4> profile = {{0, -0.5f, 0, -1},   {0.5f, -0.5f, 0, -1}, {0.5f, -0.5f, 1, 0},
                                          {0.5f, 0.5f, 1, 0},   {0.5f, 0.5f, 0, 1},   {0, 0.5f, 0, 1}};
    std::vector<Vertex> v;
    for (size_t i = 0; i + 1 < profile.size(); i += 1) {
        if (i == 1 || i == 3) continue;  // the seams between cap and side
        auto part = lathe({profile[i], profile[i + 1]}, roundSegments(detail));
        v.insert(v.end(), part.begin(), part.end());
    }
    return v;
}

std::vector<MeshVertex> QuadMesh() {
    std::vector<Vertex> v;
    const Vector3 n{0, 0, -1};
    const Vector3 a{-0.5f, -0.5f, 0}, b{0.5f, -0.5f, 0}, c{0.5f, 0.5f, 0}, d{-0.5f, 0.5f, 0};
    // Facing -Z: (b - a) x (c - a) must point to -Z.
    addTriangle(v, a, c, b, n, n, n);
    addTriangle(v, a, d, c, n, n, n);
    return v;
}

}  // namespace sk
