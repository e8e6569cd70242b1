#pragma once
// The scene's directional light: it shines along its object's forward axis. The first enabled
// one lights the scene; ambient light comes from RenderSettings.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace sk {

class Light : public Component {
    SK_OBJECT(Light, Component)
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;

    void OnParticipationChanged(bool participating) override;
};

}  // namespace sk
