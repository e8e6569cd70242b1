#include "game/match/round_end_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/match/knockout_data_handler.h"

namespace game {

SK_REFLECT(RoundEndPanel) {
    SK_FIELDS(panel, title, nextButton, board, wonText, lostText, knockoutText);
    SK_METHODS(ShowRoundWon, ShowRoundLost, ShowKnockoutVictory);
}

void RoundEndPanel::Start() {
    if (!shown_ && panel) panel->SetActive(false);
}

void RoundEndPanel::show(const std::string& text, bool waitForBoard) {
    // The first outcome of a round is the one shown; a late death after a win changes nothing.
    if (shown_) return;
    shown_ = true;
    if (panel) panel->SetActive(true);
    if (title) title->text = text;
    waiting_ = waitForBoard;
    if (nextButton) nextButton->SetActive(!waiting_);
}

void RoundEndPanel::ShowRoundWon() { show(wonText, true); }
void RoundEndPanel::ShowRoundLost() { show(lostText, false); }
void RoundEndPanel::ShowKnockoutVictory() { show(knockoutText, true); }

void RoundEndPanel::Update() {
    if (!waiting_) return;
    // A panel in the win scene finds the board of the game scene beneath it.
    if (!board) board = world().FindObjectOfType<KnockoutDataHandler>();
    // Opened by the same event, the board marks its result pending at once; until it is applied
    // the button stays hidden.
    if (board && board->resultPending()) return;
    waiting_ = false;
    if (nextButton) nextButton->SetActive(true);
}

}  // namespace game
