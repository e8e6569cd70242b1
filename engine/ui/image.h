#pragma once
// A coloured rectangle, rounded rectangle or circle (the procedural sprites), or a render
// texture; optionally filled only part way, horizontally, vertically or radially.
#include "engine/core/enum_names.h"
#include "engine/core/ref.h"
#include "engine/render/render_system.h"
#include "engine/ui/graphic.h"

namespace sk {

class RenderTexture;
class Sprite;

enum class ImageSprite { None, RoundedRect, Circle };
enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    SK_OBJECT(Image, Graphic)
public:
    ImageSprite sprite = ImageSprite::None;
    float cornerRadius = 16;  // canvas units, for RoundedRect
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    Ref<RenderTexture> texture;  // shown instead of a flat colour when set
    Ref<Sprite> picture;         // a picture file, shown (tinted by the colour) when set
    bool preserveAspect = false;  // fits the picture inside the rectangle without stretching

    void Paint(OverlayPainter& painter) override;
};

// Fills a quad with the element's corners in screen pixels (bottom-left, bottom-right,
// top-right, top-left).
void FillCorners(const RectTransform& rt, OverlayQuad& quad);

}  // namespace sk

SK_ENUM_NAMES(sk::ImageSprite, {sk::ImageSprite::None, "None"}, {sk::ImageSprite::RoundedRect, "RoundedRect"},
              {sk::ImageSprite::Circle, "Circle"})
SK_ENUM_NAMES(sk::ImageType, {sk::ImageType::Simple, "Simple"}, {sk::ImageType::Filled, "Filled"})
SK_ENUM_NAMES(sk::FillMethod, {sk::FillMethod::Horizontal, "Horizontal"}, {sk::FillMethod::Vertical, "Vertical"},
              {sk::FillMethod::Radial360, "Radial360"})
