#include "engine/ui/image.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace sk {

void FillCorners(const RectTransform& rt, OverlayQuad& quad) {
    Vector3 c[4];
    rt.GetWorldCorners(c);  // bottom-left, top-left, top-right, bottom-right
    quad.corners[0] = {c[0].x, c[0].y};
    quad.corners[1] = {c[3].x, c[3].y};
    quad.corners[2] = {c[2].x, c[2].y};
    quad.corners[3] = {c[1].x, c[1].y};
}

void Image::Paint(OverlayPainter& painter) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    OverlayQuad q;
    FillCorners(*rt, q);
    q.color = drawnColor();
    if (q.color.a <= 0) return;
    q.renderTexture = texture.get();
    q.shape = sprite == ImageSprite::RoundedRect ? OverlayShape::RoundedRect
              : sprite == ImageSprite::Circle    ? OverlayShape::Ellipse
                                                 : OverlayShape::Rect;
    q.cornerRadius = cornerRadius * transform()->lossyScale().x;
    if (imageType == ImageType::Filled) {
        if (fillAmount <= 0) return;
        q.fill = fillMethod == FillMethod::Horizontal ? OverlayFill::Horizontal
                 : fillMethod == FillMethod::Vertical ? OverlayFill::Vertical
                                                      : OverlayFill::Radial;
        q.fillAmount = fillAmount;
        q.fillOrigin = fillOrigin;
        q.fillClockwise = fillClockwise;
    }
    painter.DrawQuad(q);
}

SK_REFLECT(Image) {
    // The image type loads as "imageType": "type" names the component itself in content.
    SK_FIELDS(sprite, cornerRadius, imageType, fillMethod, fillOrigin, fillClockwise, fillAmount, texture);
}

}  // namespace sk
