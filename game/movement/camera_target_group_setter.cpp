#include "game/movement/camera_target_group_setter.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/camera_rig.h"
#include "game/core/contracts.h"

namespace game {

SK_REFLECT(CameraTargetGroupSetter) {
    SK_FIELDS(weight, radius);
    SK_METHODS(RemoveFromCameraGroup);
}

void CameraTargetGroupSetter::Start() {
    // The health side lives on the fighter's root, above the body part this sits on.
    if (auto* health = GetComponentInParent<IHealthHandler>())
        health->OnDied().Add(this, [this] { RemoveFromCameraGroup(); });
    group_ = world().FindObjectOfType<sk::CameraTargetGroup>();
    if (group_) group_->AddMember(transform(), weight, radius);
}

void CameraTargetGroupSetter::RemoveFromCameraGroup() {
    if (group_) group_->RemoveMember(transform());
}

}  // namespace game
