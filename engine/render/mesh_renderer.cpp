/*
 * Chooses between a shared material and a private copy, and places the primitive in the world. The
 * copy is made on the first call of material() or setMaterial() and from then on hides
 * sharedMaterial.
 */
#include "engine/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/render/render_system.h"

namespace sk {

Material* MeshRenderer::material() {
    if (!own_) {
        if (const Material* shared = sharedMaterial.get()) {
            own_ = shared->Clone();
        } else {
            own_ = std::make_unique<Material>();
            own_->setName(name() + " material");
        }
    }
    return own_.get();
}

void MeshRenderer::setMaterial(const Material* m) {
    if (!m) {
        own_.reset();
        sharedMaterial = nullptr;
        return;
    }
    if (!own_) {
        own_ = m->Clone();
    } else {
        // Written in place, so pointers handed out by material() stay valid; passing null destroys
        // the material behind them.
        own_->CopyPropertiesFromMaterial(*m);
        own_->setName(m->name() + " (Instance)");
    }
}

Matrix4 MeshRenderer::meshToWorld() const {
    Matrix4 m = transform()->localToWorldMatrix() * glm::translate(Matrix4(1), center);
    // Capsules keep round caps: their mesh is built for their own proportions.
    if (mesh == PrimitiveType::Capsule) return glm::scale(m, Vector3(size.x, size.x, size.x));
    // Scaling comes last in the product, so it acts on the mesh first and center is not multiplied
    // by size.
    return glm::scale(m, size);
}

void MeshRenderer::OnParticipationChanged(bool participating) {
    if (RenderSystem* rs = RenderSystem::Find(world())) rs->renderers().Set(this, participating);
}

SK_REFLECT(MeshRenderer) {
    SK_FIELDS(mesh, size, center, sharedMaterial);
}

}  // namespace sk
