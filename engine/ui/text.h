#pragma once
// A line or block of text in DejaVu Sans, laid into its rectangle by its alignment. The
// rendered picture is cached until the text, size or width changes.
#include <string>

#include "engine/core/enum_names.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace sk {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

class Text : public Graphic {
    SK_OBJECT(Text, Graphic)
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 40;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;

    void Paint(OverlayPainter& painter) override;
    // The cached picture (empty until drawn once with a font available).
    const Texture2D& picture() const { return picture_; }

private:
    Texture2D picture_;
    std::string renderedText_;
    int renderedSize_ = 0, renderedWidth_ = 0;
};

// Renders white text with coverage in alpha; false when the font cannot be loaded.
bool RenderTextPicture(const std::string& text, int pixelSize, int wrapWidth, int align, Texture2D& out);

}  // namespace sk

SK_ENUM_NAMES(sk::TextAnchor, {sk::TextAnchor::UpperLeft, "UpperLeft"}, {sk::TextAnchor::UpperCenter, "UpperCenter"},
              {sk::TextAnchor::UpperRight, "UpperRight"}, {sk::TextAnchor::MiddleLeft, "MiddleLeft"},
              {sk::TextAnchor::MiddleCenter, "MiddleCenter"}, {sk::TextAnchor::MiddleRight, "MiddleRight"},
              {sk::TextAnchor::LowerLeft, "LowerLeft"}, {sk::TextAnchor::LowerCenter, "LowerCenter"},
              {sk::TextAnchor::LowerRight, "LowerRight"})
