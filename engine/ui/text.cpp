/*
 * Draws text by rendering it to a picture with SDL_ttf and painting that picture as one quad.
 * Paint works out the size in screen pixels, has RenderTextPicture refill the element's picture
 * when the text, pixel size or wrap width differs from the last rendering, then places it by the
 * alignment. All texts share one font face, opened on first use and resized on demand, so a font
 * pointer must not be kept across requests for other sizes.
 */
#include "engine/ui/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace sk {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr size_t kMaxFontBytes = 16 * 1024 * 1024;

// One face for every size: each face opened holds its own copy of the font's tables (about half
// a megabyte), and the screens use a dozen sizes. Pictures are made only when a text changes,
// so changing the size now and then costs nothing that shows.
class Fonts {
public:
    ~Fonts() {
        // The face has to be closed while the font engine is still running; bytes_, which it reads
        // from, is destroyed after this body ends.
        if (font_) TTF_CloseFont(font_);
        if (started_) TTF_Quit();
    }
    TTF_Font* get(int size) {
        // The first failure is final: it is logged once, and later calls return null without
        // trying again.
        if (failed_) return nullptr;
        if (!started_) {
            if (TTF_Init() != 0) {
                log::Error(std::string("text: cannot start the font engine: ") + TTF_GetError());
                failed_ = true;
                return nullptr;
            }
            started_ = true;
        }
        if (font_ && size == size_) return font_;
        if (!font_) font_ = open(size);
        else if (TTF_SetFontSize(font_, size) != 0) {
            // With the face closed and null, a failed resize falls into the error branch below,
            // just like a failed open.
            TTF_CloseFont(font_);
            font_ = nullptr;
        }
        if (!font_) {
            // Appended, not chained with +: GCC 12 misreads the moved temporaries as overflowing.
            std::string why = "text: cannot open ";
            why.append(kFontPath).append(": ").append(TTF_GetError());
            log::Error(why);
            failed_ = true;
            return nullptr;
        }
        size_ = size;
        return font_;
    }

private:
    // From bytes read the one safe way; the face reads them for as long as it is open.
    TTF_Font* open(int size) {
        if (bytes_.empty()) {
            FileReadError error;
            auto read = ReadRegularFile(kFontPath, kMaxFontBytes, &error);
            if (!read) {
                // Handing the file error to SDL_ttf lets get() report it through TTF_GetError, the
                // same way as a font that cannot be parsed.
                TTF_SetError("%s", error.message.c_str());
                return nullptr;
            }
            bytes_ = std::move(*read);
        }
        // SDL reads this memory in place without copying, so bytes_ must not change while the face
        // is open. The 1 below makes SDL_ttf close the source along with the face.
        SDL_RWops* source = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
        return source ? TTF_OpenFontRW(source, 1, size) : nullptr;
    }

    std::string bytes_;
    TTF_Font* font_ = nullptr;
    int size_ = 0;
    bool started_ = false, failed_ = false;
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

}  // namespace

bool RenderTextPicture(const std::string& text, int pixelSize, int wrapWidth, int align, Texture2D& out) {
    TTF_Font* font = fonts().get(std::clamp(pixelSize, 4, 512));
    if (!font) return false;
    // Empty text succeeds with a picture of no size, because SDL_ttf treats text of zero width as
    // an error.
    if (text.empty()) {
        out.Resize(0, 0);
        return true;
    }
    TTF_SetFontWrappedAlign(font, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                               : TTF_WRAPPED_ALIGN_RIGHT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, std::max(0, wrapWidth));
    if (!s) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    out.Resize(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because a surface's pitch may be longer than its pixels,
        // while the texture's rows are packed: at width 3 each takes exactly 12 bytes.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, out.pixels().begin() + static_cast<size_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out.Apply();
    return true;
}

void Text::Paint(OverlayPainter& painter) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    const float scale = transform()->lossyScale().x;
    const UiRect r = rt->rect();
    // Letters are rendered at their size on screen to stay sharp: a font size of 40 at scale 0.5
    // makes 20 pixels.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(r.width * scale)) : 0;
    // The alignment value counts along rows of three, from the top left: 5 gives column 2 and row
    // 1, the right edge at middle height.
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    if (text != renderedText_ || pixelSize != renderedSize_ || wrapWidth != renderedWidth_) {
        // A failed rendering leaves the remembered values alone, so the next paint tries again.
        if (!RenderTextPicture(text, pixelSize, wrapWidth, column, picture_)) return;
        renderedText_ = text;
        renderedSize_ = pixelSize;
        renderedWidth_ = wrapWidth;
    }
    if (picture_.width() == 0) return;
    // The picture's size in the element's own units, placed by the alignment.
    const float w = picture_.width() / scale, h = picture_.height() / scale;
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    // Here y grows upwards, so row 0 is the top: with r.y -50, height 100 and a picture 40 high,
    // the rows give 10, -20 and -50.
    const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
    const Transform* t = transform();
    OverlayQuad q;
    const Vector3 c0 = t->TransformPoint({x, y, 0}), c1 = t->TransformPoint({x + w, y, 0}),
                  c2 = t->TransformPoint({x + w, y + h, 0}), c3 = t->TransformPoint({x, y + h, 0});
    q.corners[0] = {c0.x, c0.y};
    q.corners[1] = {c1.x, c1.y};
    q.corners[2] = {c2.x, c2.y};
    q.corners[3] = {c3.x, c3.y};
    q.color = drawnColor();
    q.texture = &picture_;
    painter.DrawQuad(q);
}

SK_REFLECT(Text) {
    SK_FIELDS(text, fontSize, alignment, wrap);
}

}  // namespace sk
