#include "game/economy/page_handler.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/utility.h"
#include "game/economy/page_item_handler.h"

namespace game {

SK_REFLECT(PageHandler) {
    SK_FIELDS(myFitType, columns, rows, itemsSpaceStartCoordinate, itemsSpaceEndCoordinate, itemsSpaceTotalAmount,
              itemSizeBasedOnSpacetotalAmountANdCoulmns, anchorPadding, items, displayItem, myRectTransform);
}

void PageHandler::SetUpPageItemsFixedCR(const std::vector<IProduct*>& products) {
    displayItemsList_.clear();
    sk::RectTransform* area = myRectTransform.get();
    if (!area || !displayItem) return;
    // Buttons of an earlier layout (or copied with the page) go at the end of the frame; hidden
    // at once so they are neither drawn nor tapped meanwhile.
    for (sk::Transform* child : std::vector<sk::Transform*>(area->transform()->children())) {
        child->gameObject()->SetActive(false);
        world().Destroy(child->gameObject());
    }
    const int C = columns, R = rows;
    if (C < 2 || R < 2) {
        sk::log::Error("Shop page \"{}\" needs at least 2 columns and 2 rows", gameObject()->name());
        return;
    }
    const float p = anchorPadding;
    const sk::UiRect rect = area->rect();
    int counter = 0;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            const float x = Utility::RemapValues(0, static_cast<float>(C - 1), 1 - p, p, static_cast<float>(c));
            const float y = Utility::RemapValues(0, static_cast<float>(R - 1), 1 - p, p, static_cast<float>(r));
            sk::GameObject* copy = world().Instantiate(displayItem->gameObject(), area->transform()->position(),
                                                       sk::Quaternion(1, 0, 0, 0), area->transform());
            copy->SetActive(true);
            auto* button = copy->GetComponent<PageItemHandler>();
            if (!button) continue;
            button->SetMyAnchors(x, y, fmt::format("Cntr: {}|A-col {}  |I-row {} {} {}", counter, c, r, x, y));
            // The button's centre in the item area's own space (anchored position zero).
            const float localX = rect.x + x * rect.width;
            // By column rather than by comparing fractions, which rounding may miss.
            if (c == C - 1) itemsSpaceStartCoordinate = localX;  // anchor p, the leftmost
            if (c == 0) itemsSpaceEndCoordinate = localX;        // anchor 1 - p, the rightmost
            itemsSpaceTotalAmount = itemsSpaceEndCoordinate - itemsSpaceStartCoordinate;
            itemSizeBasedOnSpacetotalAmountANdCoulmns = itemsSpaceTotalAmount / static_cast<float>(C);
            displayItemsList_.emplace_back(button);
            ++counter;
        }
    // On a wide page the squares would outgrow the rows and overlap: they keep a gap below.
    const float rowSpacing = rect.height * (1 - 2 * p) / static_cast<float>(R - 1);
    const float s = std::min(itemSizeBasedOnSpacetotalAmountANdCoulmns, std::abs(rowSpacing) * 0.85f);
    for (auto& b : displayItemsList_)
        if (b && b->myProceduralImageRectTransform) {
            b->myProceduralImageRectTransform->SetSizeWithCurrentAnchors(0, s);
            b->myProceduralImageRectTransform->SetSizeWithCurrentAnchors(1, s);
        }
    for (size_t j = 0; j < displayItemsList_.size(); ++j)
        if (PageItemHandler* b = displayItemsList_[j].get()) {
            if (j < products.size()) b->SetConsumable(products[j]);
            else b->gameObject()->SetActive(false);  // a cell with no item shows nothing
        }
}

}  // namespace game
