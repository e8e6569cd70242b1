#pragma once
// The shop screen's strip of pages: one page a screen wide per catalogue page, the first page
// doubling as the template of the others; the strip snaps to whole pages.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class RectTransform;
class SnapScrollStrip;
}  // namespace sk

namespace game {

class IProduct;
class ProceduralElementsController;

class ShopManager : public sk::Component {
    SK_OBJECT(ShopManager, sk::Component)
public:
    int32_t pageCount = 0;
    sk::Ref<sk::GameObject> page;
    sk::Ref<sk::RectTransform> pageHolder;
    sk::Ref<sk::SnapScrollStrip> snapInterval;
    sk::Ref<ProceduralElementsController> pageSetup;
    int32_t ScreenHeight = 0;
    int32_t ScreenWidth = 0;

    void MakePages(const std::vector<IProduct*>& products);
    void CheckScreenResolution();
    // The screen in the canvas's units: pixels when the canvas is not scaled.
    sk::Vector2 ScreenSize() const;

private:
    int32_t i_ = 0;
    sk::Vector2 screenRes_{0, 0};
};

}  // namespace game
