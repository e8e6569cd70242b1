/*
 * Shows popups from a rotating queue of widgets that already exist under the first child. Start()
 * finds the camera and that child, then GetMyPopups() fills the queue, so a request that arrives
 * earlier finds it empty and is dropped. OnPopupSentDisplayer() positions a widget before having
 * it play.
 */
#include "game/hud/popups_holder.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/popup_value_display_handler.h"

namespace game {

SK_REFLECT(PopupsHolder) { SK_METHODS(OnPopupSentDisplayer, GetMyPopups); }

void PopupsHolder::Start() {
    cam_main_ = sk::Camera::main();
    if (transform()->childCount() > 0) popupParent_ = transform()->GetChild(0);
    GetMyPopups();
}

void PopupsHolder::GetMyPopups() {
    if (!popupParent_) return;
    // Takes direct children only, in sibling order; a child without the handler component is
    // skipped.
    for (int i = 0; i < popupParent_->childCount(); ++i)
        if (auto* p = popupParent_->GetChild(i)->gameObject()->GetComponent<PopupValueDisplayHandler>())
            popupValues.emplace_back(p);
}

void PopupsHolder::OnPopupSentDisplayer(int32_t popupValue, int32_t popupType, sk::Vector3 worldObjectPosition) {
    // Widgets destroyed with their canvas drop out of the turn.
    while (!popupValues.empty() && !popupValues.front()) popupValues.pop_front();
    if (popupValues.empty()) return;
    // Copied before pop_front(), which destroys the queue's own element.
    sk::Ref<PopupValueDisplayHandler> popup = popupValues.front();
    popupValues.pop_front();
    if (!cam_main_) cam_main_ = sk::Camera::main();
    if (cam_main_) {
        const sk::Vector3 s = cam_main_->WorldToScreenPoint(worldObjectPosition);
        sk::Transform* placed = popup->myRect ? popup->myRect->transform() : popup->transform();
        placed->setPosition({s.x, s.y, 0});
    }
    popup->SetPopup(popupValue, popupType);
    // With widgets A, B and C, four requests use A, B, C and A again.
    popupValues.push_back(popup);
}

}  // namespace game
