#pragma once
// The fixed set of popup widgets on the HUD, reused in turn: each request takes the one at the
// front, places it over the world position and sends it to the back.
#include <cstdint>
#include <deque>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class Camera;
class Transform;
}  // namespace sk

namespace game {

class PopupValueDisplayHandler;

class PopupsHolder : public sk::Component {
    SK_OBJECT(PopupsHolder, sk::Component)
public:
    std::deque<sk::Ref<PopupValueDisplayHandler>> popupValues;

    void OnPopupSentDisplayer(int32_t popupValue, int32_t popupType, sk::Vector3 worldObjectPosition);
    void GetMyPopups();

    void Start() override;

private:
    sk::Ref<sk::Camera> cam_main_;
    sk::Ref<sk::Transform> popupParent_;
};

}  // namespace game
