/*
 * Watches an animator and turns its playing state into one start and one end call per run. Update
 * compares isPlaying with sawPlaying_, and OnClipEnd then destroys or deactivates the object; both
 * clip methods are also registered, so they can be called without an animator.
 */
#include "game/services/deactivate_after_animation_end.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/animator.h"

namespace game {

SK_REFLECT(DeactivateAfterANimationEnd) {
    SK_FIELDS(animator, destroyObjectONEnd);
    SK_METHODS(OnClipStarted, OnClipEnd);
}

void DeactivateAfterANimationEnd::OnClipStarted() { OnAnimationStarted.Invoke(); }

void DeactivateAfterANimationEnd::OnClipEnd() {
    OnAnimationEnded.Invoke();
    if (destroyObjectONEnd)
        world().Destroy(gameObject(), 0.01f);
    else
        gameObject()->SetActive(false);
}

// A run cut off by disabling must not count as ended after the next enable.
void DeactivateAfterANimationEnd::OnEnable() { sawPlaying_ = false; }

void DeactivateAfterANimationEnd::Update() {
    sk::Animator* a = animator.get();
    if (!a) return;
    if (a->isPlaying()) {
        if (!sawPlaying_) OnClipStarted();
        sawPlaying_ = true;
    } else if (sawPlaying_) {
        sawPlaying_ = false;
        OnClipEnd();
    }
}

}  // namespace game
