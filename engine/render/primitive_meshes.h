#pragma once
// The primitive meshes models are made of, as plain triangle lists: unit size, centred on the
// origin, wound counter-clockwise seen from outside, with smooth normals on curved parts.
#include <vector>

#include "engine/core/math.h"

namespace sk {

struct MeshVertex {
    Vector3 position, normal;
};

// Curved meshes come in levels of detail: 0 is the full one, each level after it has fewer
// rings and segments, for shapes that cover only a few pixels.
constexpr int kMeshDetailLevels = 4;

std::vector<MeshVertex> BoxMesh();
std::vector<MeshVertex> SphereMesh(int detail = 0);
// A capsule along Y whose height (caps included) is `height` times its diameter.
std::vector<MeshVertex> CapsuleMesh(float height, int detail = 0);
std::vector<MeshVertex> CylinderMesh(int detail = 0);
// Facing -Z.
std::vector<MeshVertex> QuadMesh();

}  // namespace sk
