/*
 * Puts a random entry of feedbackWords into the text and replays its animation on each
 * OnKillfeedback call.
 */
#include "game/combat/kill_feedback.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"

namespace game {

SK_REFLECT(KillFeedback) {
    SK_FIELDS(feedbackText, feedbackWords, textAnimator);
    SK_METHODS(OnKillfeedback);
}

void KillFeedback::OnKillfeedback() {
    // With no words there is no valid index to draw, so the old text stays and the animation still
    // plays.
    if (sk::Text* text = feedbackText.get(); text && !feedbackWords.empty())
        text->text = feedbackWords[sk::Random::Range(0, static_cast<int>(feedbackWords.size()))];
    if (sk::Animator* a = textAnimator.get()) {
        // Enabling plays the clip; one already enabled starts it again.
        if (a->enabled()) a->setEnabled(false);
        a->setEnabled(true);
    }
}

}  // namespace game
