#pragma once
// Keeps its fighter in the camera rig's group from the start until the fighter dies, so the
// camera frames the living fighters.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class CameraTargetGroup;
}

namespace game {

class IHealthHandler;

class CameraTargetGroupSetter : public sk::Component {
    SK_OBJECT(CameraTargetGroupSetter, sk::Component)
public:
    float weight = 1;
    float radius = 1;

    void RemoveFromCameraGroup();

    void Start() override;

private:
    sk::Ref<sk::CameraTargetGroup> group_;
};

}  // namespace game
