#pragma once
// A picture for UI images, decoded from a PNG file in the content folder when the asset is
// enabled. Content names the file relative to the content folder; it must stay inside it.
#include <string>

#include "engine/core/asset.h"
#include "engine/core/field_codec.h"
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
    static Json write(const ContentFile& v) { return v.path; }
};

class Sprite : public Asset {
    SK_OBJECT(Sprite, Asset)
public:
    ContentFile file;

    const Texture2D& texture() const { return texture_; }
    bool loaded() const { return texture_.width() > 0; }
    // Decodes a PNG (or any picture stb_image reads) into the texture; false with `error` set.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    void SetPixels(Texture2D pixels);

    void OnEnable() override;

private:
    Texture2D texture_;
};

}  // namespace sk
