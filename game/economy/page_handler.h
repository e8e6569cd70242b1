#pragma once
// One shop page: a fixed grid of item buttons placed by anchors (fractions of the page's item
// area), so the grid follows the screen's shape.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/ref.h"

namespace sk {
class RectTransform;
}

namespace game {

class IProduct;
class PageItemHandler;

enum class FitType : int32_t { FixedRows = 0, OpenEnded = 1 };

class PageHandler : public sk::Component {
    SK_OBJECT(PageHandler, sk::Component)
public:
    FitType myFitType = FitType::FixedRows;
    int32_t columns = 3;
    int32_t rows = 4;
    float itemsSpaceStartCoordinate = 0;
    float itemsSpaceEndCoordinate = 0;
    float itemsSpaceTotalAmount = 0;
    float itemSizeBasedOnSpacetotalAmountANdCoulmns = 0;
    float anchorPadding = 0.2f;
    int32_t items = 0;
    sk::Ref<PageItemHandler> displayItem;
    sk::Ref<sk::RectTransform> myRectTransform;

    void SetUpPageItemsFixedCR(const std::vector<IProduct*>& products);
    const std::vector<sk::Ref<PageItemHandler>>& displayItems() const { return displayItemsList_; }

private:
    std::vector<sk::Ref<PageItemHandler>> displayItemsList_;
};

}  // namespace game

SK_ENUM_NAMES(game::FitType, {game::FitType::FixedRows, "FixedRows"}, {game::FitType::OpenEnded, "OpenEnded"})
