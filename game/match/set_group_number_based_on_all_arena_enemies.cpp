/*
 * Clones a badge template once at start, as many times as the roster value says, and places the
 * clones around the parent's origin. The readers are passed on together after the last badge; with
 * no template or count, nothing is built or passed on.
 */
#include "game/match/set_group_number_based_on_all_arena_enemies.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/value_assets.h"
#include "game/match/enemy_data_ui_reader.h"
#include "game/match/knockout_data_handler.h"

namespace game {

SK_REFLECT(SetGroupNumberBasedOnAllArenaEnemies) {
    SK_FIELDS(enemyDataDisplay, allArenaEnemies, knockoutDataHandler, columns, cellSize);
}

void SetGroupNumberBasedOnAllArenaEnemies::Start() {
    rect_ = GetComponent<sk::RectTransform>();
    readers_.clear();
    if (!enemyDataDisplay || !allArenaEnemies) return;
    const int n = std::max(0, allArenaEnemies->Value);
    const int cols = std::max(1, columns);
    // Rounds up: 10 badges in 4 columns need (10 + 3) / 4 = 3 rows, the last holding 2.
    const int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
        sk::GameObject* badge = world().Instantiate(enemyDataDisplay.get(), transform());
        badge->SetActive(true);
        // The last row is centred when it is not full.
        const int row = i / cols, col = i % cols;
        const int inRow = row == rows - 1 ? n - row * cols : cols;
        // Two badges 180 apart land at -90 and 90.
        const float x = (static_cast<float>(col) - (inRow - 1) * 0.5f) * cellSize.x;
        const float y = ((rows - 1) * 0.5f - static_cast<float>(row)) * cellSize.y;
        if (auto* r = badge->GetComponent<sk::RectTransform>())
            r->setAnchoredPosition({x, y});
        else
            badge->transform()->setLocalPosition({x, y, 0});
        // Added without a check, so index i here stays the index of badge i.
        readers_.emplace_back(badge->GetComponentInChildren<EnemyDataUIReader>(true));
    }
    if (knockoutDataHandler) knockoutDataHandler->SetupEnemyDataReaders(readers_);
}

}  // namespace game
