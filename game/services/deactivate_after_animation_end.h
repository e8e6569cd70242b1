#pragma once
// Tidies up after a one-shot animation: runs its callbacks at the clip's start and end, then
// deactivates or destroys its object. When given an animator it also notices the end itself,
// since our clips carry no event markers.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Animator;
}

namespace game {

class DeactivateAfterANimationEnd : public sk::Component {
    SK_OBJECT(DeactivateAfterANimationEnd, sk::Component)
public:
    sk::Ref<sk::Animator> animator;
    sk::CallbackList<> OnAnimationEnded;
    sk::CallbackList<> OnAnimationStarted;
    bool destroyObjectONEnd = false;

    void OnClipStarted();
    void OnClipEnd();

    void OnEnable() override;
    void Update() override;

private:
    bool sawPlaying_ = false;
};

}  // namespace game
