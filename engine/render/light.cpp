/*
 * Tells the world's render system, if there is one, when the light starts or stops taking part.
 */
#include "engine/render/light.h"

#include "engine/core/type_builder.h"
#include "engine/render/render_system.h"

namespace sk {

void Light::OnParticipationChanged(bool participating) {
    if (RenderSystem* rs = RenderSystem::Find(world())) rs->lights().Set(this, participating);
}

SK_REFLECT(Light) {
    SK_FIELDS(color, intensity);
}

}  // namespace sk
