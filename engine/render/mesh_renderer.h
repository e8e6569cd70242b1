#pragma once
// Draws a lit primitive at its object's transform.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace sk {

// Box: size is the full extent on each axis. Sphere: size holds the diameters. Capsule and
// Cylinder stand along Y: size.x is the diameter, size.y the full height (a capsule's
// includes its caps). Quad: size.x by size.y in the XY plane, facing -Z.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Quad };

class MeshRenderer : public Component {
    SK_OBJECT(MeshRenderer, Component)
public:
    PrimitiveType mesh = PrimitiveType::Box;
    Vector3 size{1, 1, 1};
    Vector3 center{0, 0, 0};
    Ref<Material> sharedMaterial;

    // This renderer's own material: made from sharedMaterial on first use, so changing it
    // changes this renderer only.
    Material* material();
    // Gives this renderer its own copy of m's look (m itself is never changed through it).
    void setMaterial(const Material* m);
    bool hasOwnMaterial() const { return own_ != nullptr; }
    // What is drawn: the own material if there is one, else the shared one (may be null).
    const Material* drawnMaterial() const { return own_ ? own_.get() : sharedMaterial.get(); }

    Matrix4 meshToWorld() const;

    void OnParticipationChanged(bool participating) override;

private:
    std::unique_ptr<Material> own_;
};

}  // namespace sk

SK_ENUM_NAMES(sk::PrimitiveType, {sk::PrimitiveType::Box, "Box"}, {sk::PrimitiveType::Sphere, "Sphere"},
              {sk::PrimitiveType::Capsule, "Capsule"}, {sk::PrimitiveType::Cylinder, "Cylinder"},
              {sk::PrimitiveType::Quad, "Quad"})
