/*
 * Turns an image element into one OverlayQuad and hands it to the painter. Paint takes the screen
 * corners through FillCorners, chooses between picture, render texture and plain colour, then adds
 * the shape and fill settings. A loaded picture with a width wins over the render texture, and
 * fitAspect may then shrink the quad before it is drawn.
 */
#include "engine/ui/image.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace sk {

// GetWorldCorners goes from bottom-left to top-left first, while the quad wants bottom-right
// second, so indices 1 and 3 swap.
void FillCorners(const RectTransform& rt, OverlayQuad& quad) {
    Vector3 c[4];
    rt.GetWorldCorners(c);  // bottom-left, top-left, top-right, bottom-right
    quad.corners[0] = {c[0].x, c[0].y};
    quad.corners[1] = {c[3].x, c[3].y};
    quad.corners[2] = {c[2].x, c[2].y};
    quad.corners[3] = {c[1].x, c[1].y};
}

namespace {

// Shrinks the quad about its centre to the picture's aspect.
void fitAspect(OverlayQuad& q, float aspect) {
    const Vector2 right = q.corners[1] - q.corners[0], up = q.corners[3] - q.corners[0];
    const float w = glm::length(right), h = glm::length(up);
    if (w <= 0 || h <= 0 || aspect <= 0) return;
    float sx = 1, sy = 1;
    // A 200 by 100 quad with aspect 1 is too wide: sx is 100 * 1 / 200 = 0.5, which leaves 100 by
    // 100.
    if (w / h > aspect) sx = h * aspect / w;
    else sy = w / aspect / h;
    const Vector2 centre = (q.corners[0] + q.corners[2]) * 0.5f;
    for (Vector2& c : q.corners) {
        const Vector2 d = c - centre;
        // Each corner becomes fractions of the quad's own edges, -0.5 to 0.5 from the centre, so a
        // rotated quad keeps its angle.
        const float along = glm::dot(d, right) / (w * w), across = glm::dot(d, up) / (h * h);
        c = centre + right * (along * sx) + up * (across * sy);
    }
}

}  // namespace

void Image::Paint(OverlayPainter& painter) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    OverlayQuad q;
    FillCorners(*rt, q);
    q.color = drawnColor();
    if (q.color.a <= 0) return;
    q.renderTexture = texture.get();
    if (const Sprite* s = picture.get(); s && s->loaded()) {
        const Texture2D& pixels = s->texture();
        if (pixels.width() > 0) {
            q.texture = &pixels;
            q.renderTexture = nullptr;
            if (preserveAspect) fitAspect(q, static_cast<float>(pixels.width()) / pixels.height());
        }
    }
    q.shape = sprite == ImageSprite::RoundedRect ? OverlayShape::RoundedRect
              : sprite == ImageSprite::Circle    ? OverlayShape::Ellipse
                                                 : OverlayShape::Rect;
    // Scales canvas units to screen pixels, the unit the corners are already in.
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
    SK_FIELDS(sprite, cornerRadius, imageType, fillMethod, fillOrigin, fillClockwise, fillAmount, texture, picture,
              preserveAspect);
}

}  // namespace sk
