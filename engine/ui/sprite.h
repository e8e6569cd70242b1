#pragma once
// A picture for UI images, from a PNG file in the content folder. Content names the file relative
// to the content folder; it must stay inside it. Enabling the asset reads only the file's header;
// the pixels are decoded when first drawn, so a run without a screen never holds them.
#include <string>

#include "engine/core/asset.h"
#include "engine/core/field_codec_fwd.h"
#include "engine/render/texture.h"

namespace sk {

// A file below the content folder: `path` as written, `resolved` the full path to open.
struct ContentFile {
    std::string path;
    std::string resolved;
};

template <>
struct FieldCodec<ContentFile> {
    static std::string name() { return "content file"; }
    static void read(ContentFile& v, const Json& j, LoadContext& ctx);
    static Json write(const ContentFile& v);
};

class Sprite : public Asset {
    SK_OBJECT(Sprite, Asset)
public:
    ContentFile file;

    // The pixels, decoded on the first call; empty if the file can no longer be read.
    const Texture2D& texture() const;
    bool loaded() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool decoded() const { return pending_.empty(); }
    // Decodes a PNG (or any picture stb_image reads) into the texture; false with `error` set.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    // Reads the picture's size from the file now and its pixels on first use; false with `error` set.
    bool OpenFile(const std::string& path, std::string* error = nullptr);
    void SetPixels(Texture2D pixels);

    void OnEnable() override;

private:
    mutable Texture2D texture_;
    mutable std::string pending_;  // the file whose pixels are still to be decoded
    mutable int width_ = 0, height_ = 0;
};

}  // namespace sk
