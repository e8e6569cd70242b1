#pragma once
// The scene's sky and ambient light. A Sky component in a scene applies its look when it is
// enabled; game code may swap the sky at any time through RenderSettings.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace sk {

namespace RenderSettings {
// A sky material draws a vertical gradient from its "bottom" to its "top" colour (either
// defaults to its main colour). Null: cameras that clear to the sky use their background.
Material* skybox();
void setSkybox(Material* sky);
Color ambientLight();
void setAmbientLight(const Color& c);
}  // namespace RenderSettings

class Sky : public Component {
    SK_OBJECT(Sky, Component)
public:
    Ref<Material> material;
    Color ambientLight{0.45f, 0.47f, 0.55f, 1};

    void OnEnable() override;
    void Apply();
};

}  // namespace sk
