/*
 * Keeps a title and a row of page dots in step with a scroll strip by polling it in Update(). The
 * page count comes from the shop, or from the titles when no shop is set, and a changed count
 * makes makeDots() rebuild the row. Clicking a dot only asks the strip to turn; the highlight
 * follows once the strip reports the new page.
 */
#include "game/hud/shop_page_header.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/snap_scroll_strip.h"
#include "engine/ui/text.h"
#include "game/economy/shop_manager.h"

namespace game {

SK_REFLECT(ShopPageHeader) { SK_FIELDS(shop, strip, title, titles, dotTemplate, spacing, currentColor, otherColor); }

void ShopPageHeader::makeDots(int count) {
    for (auto& d : dots_)
        if (sk::Image* img = d.get()) world().Destroy(img->gameObject());
    dots_.clear();
    // A single page needs no dots.
    if (!dotTemplate || count < 2) return;
    for (int i = 0; i < count; ++i) {
        sk::GameObject* d = world().Instantiate(dotTemplate.get(), transform());
        d->setName("Dot " + std::to_string(i + 1));
        d->SetActive(true);
        // Centred on x 0: two dots at a spacing of 80 land at -40 and 40.
        if (auto* r = d->GetComponent<sk::RectTransform>())
            r->setAnchoredPosition({(static_cast<float>(i) - (count - 1) * 0.5f) * spacing, 0});
        // The index is captured by value, so each button keeps its own page after the loop moves
        // on.
        if (auto* b = d->GetComponent<sk::Button>())
            b->clicked.Add(this, [this, i] {
                if (strip) strip->GoToPage(i);
            });
        dots_.emplace_back(d->GetComponent<sk::Image>());
    }
    // New dots have not been coloured yet; -1 matches no page, so the running Update() goes on to
    // paint them.
    shown_ = -1;
}

void ShopPageHeader::Update() {
    const int count = shop ? shop->pageCount : static_cast<int>(titles.size());
    // A single page leaves zero dots, which never equals the count; the second test stops a
    // rebuild on every frame.
    if (count != pages() && !(count < 2 && dots_.empty())) makeDots(count);
    int page = strip ? strip->currentPage() : 0;
    // std::clamp needs its upper bound to be no lower than its lower one, hence the max when the
    // count is 0.
    page = std::clamp(page, 0, std::max(0, count - 1));
    if (page == shown_) return;
    shown_ = page;
    if (sk::Text* t = title.get()) t->text = page < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(page)] : "";
    for (int i = 0; i < pages(); ++i)
        if (sk::Image* img = dots_[static_cast<size_t>(i)].get()) img->color = i == page ? currentColor : otherColor;
}

}  // namespace game
