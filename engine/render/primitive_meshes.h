#pragma once
// The primitive meshes models are made of, as plain triangle lists: unit size, centred on the
// origin, wound counter-clockwise seen from outside, with smooth normals on curved parts.
#include <vector>

#include "engine/core/math.h"

namespace sk {

struct MeshVertex {
    Vector3 position, normal;
};

std::vector<MeshVertex> BoxMesh();
std::vector<MeshVertex> SphereMesh();
// A capsule along Y whose height (caps included) is `height` times its diameter.
std::vector<MeshVertex> CapsuleMesh(float height);
std::vector<MeshVertex> CylinderMesh();
// Facing -Z.
std::vector<MeshVertex> QuadMesh();

}  // namespace sk
