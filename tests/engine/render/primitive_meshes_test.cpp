// The primitive meshes: closed triangle lists within their unit bounds, every triangle wound
// outward (back faces are culled, so a wrong winding shows as a hole).
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/primitive_meshes.h"

namespace sk {
namespace {

TEST(PrimitiveMeshes, UnitSizedAndWoundOutward) {
    struct Case {
        const char* name;
        std::vector<MeshVertex> mesh;
        Vector3 half;  // half the bounding box
    };
    const Case cases[] = {
        {"box", BoxMesh(), {0.5f, 0.5f, 0.5f}},
        {"sphere", SphereMesh(), {0.5f, 0.5f, 0.5f}},
        {"capsule 2", CapsuleMesh(2), {0.5f, 1.0f, 0.5f}},
        {"capsule 1", CapsuleMesh(1), {0.5f, 0.5f, 0.5f}},  // as short as it gets: a sphere
        {"cylinder", CylinderMesh(), {0.5f, 0.5f, 0.5f}},
        // The coarser levels drawn for far shapes keep the same bounds and windings.
        {"sphere, coarsest", SphereMesh(kMeshDetailLevels - 1), {0.5f, 0.5f, 0.5f}},
        {"capsule 3, coarser", CapsuleMesh(3, 1), {0.5f, 1.5f, 0.5f}},
        {"capsule 2, coarsest", CapsuleMesh(2, kMeshDetailLevels - 1), {0.5f, 1.0f, 0.5f}},
        {"cylinder, coarsest", CylinderMesh(kMeshDetailLevels - 1), {0.5f, 0.5f, 0.5f}},
        {"quad", QuadMesh(), {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.mesh.empty());
        ASSERT_EQ(c.mesh.size() % 3, 0u);
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : c.mesh) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis], c.half[axis], 1e-3f) << "axis " << axis;
            EXPECT_NEAR(lo[axis], -c.half[axis], 1e-3f) << "axis " << axis;
        }
        for (size_t i = 0; i < c.mesh.size(); i += 3) {
            const Vector3 a = c.mesh[i].position, b = c.mesh[i + 1].position, d = c.mesh[i + 2].position;
            const Vector3 face = glm::cross(b - a, d - a);
            if (glm::length(face) < 1e-9f) continue;  // a collapsed band (a capsule without a middle) draws nothing
            const Vector3 normals = c.mesh[i].normal + c.mesh[i + 1].normal + c.mesh[i + 2].normal;
            EXPECT_GT(glm::dot(face, normals), 0) << "triangle " << i / 3;
        }
    }
}

}  // namespace
}  // namespace sk
