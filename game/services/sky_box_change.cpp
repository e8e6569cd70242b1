#include "game/services/sky_box_change.h"

#include "engine/core/type_builder.h"
#include "engine/render/sky.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(SkyBoxChange) { SK_FIELDS(skyboxMat, pendingSkyboxChange, skyBoxIndex); }

void SkyBoxChange::Start() {
    if (!pendingSkyboxChange || !skyBoxIndex || !pendingSkyboxChange->Value) return;
    skyBoxIndex->MyValue(skyBoxIndex->MyValue() + 1);
    if (skyBoxIndex->Value > static_cast<int32_t>(skyboxMat.size()) - 1) skyBoxIndex->MyValue(0);
    pendingSkyboxChange->MyValue(false);
    // A stored index from a longer list than today's would point past the end.
    if (skyBoxIndex->Value < 0 || skyBoxIndex->Value >= static_cast<int32_t>(skyboxMat.size())) return;
    if (sk::Material* sky = skyboxMat[skyBoxIndex->Value].get()) sk::RenderSettings::setSkybox(sky);
}

}  // namespace game
