/*
 * Builds a centred row of dots from the size of the roster, then colours it by how many opponents
 * are defeated. Start() needs both the data and the template; without them dots_ stays empty and
 * paint() returns at once. Update() polls the roster, but won_ limits recolouring to frames where
 * the count of won rounds has changed.
 */
#include "game/hud/round_dots.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/match/knockout_data.h"

namespace game {

SK_REFLECT(RoundDots) { SK_FIELDS(knockoutData, dotTemplate, spacing, wonColor, currentColor, aheadColor); }

void RoundDots::Start() {
    if (!knockoutData || !dotTemplate) return;
    const int entries = static_cast<int>(knockoutData->allArenaEnemies.size());
    // At least 1, since it is used as a divisor. The division below rounds up: 8 entries with 2
    // per round give (8 - 1 + 2 - 1) / 2 = 4 rounds for 7 opponents.
    const int perRound = std::max(1, knockoutData->roundEnemiesNumber);
    // Everyone but the player, a round's worth at a time.
    const int rounds = std::max(1, (entries - 1 + perRound - 1) / perRound);
    for (int i = 0; i < rounds; ++i) {
        sk::GameObject* d = world().Instantiate(dotTemplate.get(), transform());
        d->SetActive(true);
        // Centres the row on x 0: three dots at a spacing of 70 land at -70, 0 and 70.
        const float x = (static_cast<float>(i) - (rounds - 1) * 0.5f) * spacing;
        if (auto* r = d->GetComponent<sk::RectTransform>())
            r->setAnchoredPosition({x, 0});
        else
            d->transform()->setLocalPosition({x, 0, 0});
        dots_.emplace_back(d->GetComponent<sk::Image>());
    }
    paint();
}

void RoundDots::Update() { paint(); }

void RoundDots::paint() {
    if (!knockoutData || dots_.empty()) return;
    int defeated = 0;
    for (const EnemyDatas& e : knockoutData->allArenaEnemies) defeated += (e.defeated && !e.player) ? 1 : 0;
    // Integer division counts full rounds only: 3 defeated at 2 per round is 1 round won.
    const int won = std::min(rounds(), defeated / std::max(1, knockoutData->roundEnemiesNumber));
    // won_ starts at -1, which no count can equal, so the first pass always colours the dots.
    if (won == won_) return;
    won_ = won;
    for (int i = 0; i < rounds(); ++i)
        if (sk::Image* img = dots_[i].get()) img->color = i < won ? wonColor : i == won ? currentColor : aheadColor;
}

}  // namespace game
