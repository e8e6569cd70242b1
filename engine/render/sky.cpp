/*
 * Hands the sky material and ambient light to the renderer, which reads them when it draws a
 * camera. RenderSettings acts on the current world and Sky on its own; without a renderer, setters
 * do nothing.
 */
#include "engine/render/sky.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace sk {

namespace {
RenderSystem* current() {
    World* w = World::CurrentOrNull();
    return w ? RenderSystem::Find(*w) : nullptr;
}
}  // namespace

Material* RenderSettings::skybox() {
    RenderSystem* rs = current();
    return rs ? rs->skybox.get() : nullptr;
}

void RenderSettings::setSkybox(Material* sky) {
    if (RenderSystem* rs = current()) rs->skybox = sky;
}

Color RenderSettings::ambientLight() {
    RenderSystem* rs = current();
    return rs ? rs->ambientLight : Color{};
}

void RenderSettings::setAmbientLight(const Color& c) {
    if (RenderSystem* rs = current()) rs->ambientLight = c;
}

void Sky::OnEnable() { Apply(); }

void Sky::Apply() {
    if (RenderSystem* rs = RenderSystem::Find(world())) {
        // An unset material clears the renderer's skybox instead of keeping the previous one.
        rs->skybox = material.get();
        rs->ambientLight = ambientLight;
    }
}

SK_REFLECT(Sky) {
    SK_FIELDS(material, ambientLight);
    SK_METHODS(Apply);
}

}  // namespace sk
