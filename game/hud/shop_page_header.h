#pragma once
// Over the shop's strip of pages: the title of the page on show and a dot per page, the one on
// show lit. A dot is a button that turns the strip to its page, for the mouse and the keyboard
// (the items of other pages are out of reach until their page is on show).
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Image;
class SnapScrollStrip;
class Text;
}  // namespace sk

namespace game {

class ShopManager;

class ShopPageHeader : public sk::Component {
    SK_OBJECT(ShopPageHeader, sk::Component)
public:
    sk::Ref<ShopManager> shop;  // knows how many pages it made
    sk::Ref<sk::SnapScrollStrip> strip;
    sk::Ref<sk::Text> title;
    std::vector<std::string> titles;      // one per page, in the shop's page order
    sk::Ref<sk::GameObject> dotTemplate;  // an image with a button; copies go under this object
    float spacing = 80;                   // canvas units between dot centres
    sk::Color currentColor{1, 0.84f, 0.25f, 1};
    sk::Color otherColor{1, 1, 1, 0.35f};

    int pages() const { return static_cast<int>(dots_.size()); }
    int shownPage() const { return shown_; }
    const sk::Image* dot(int i) const { return dots_.at(static_cast<size_t>(i)).get(); }

    void Update() override;

private:
    void makeDots(int count);
    std::vector<sk::Ref<sk::Image>> dots_;
    int shown_ = -1;
};

}  // namespace game
