/*
 * Checks a picture's file name when content is read, takes its size when the asset is enabled, and
 * decodes its pixels when texture() is first called. A non-empty pending_ marks the stage between:
 * the size is known and texture_ is still empty. LoadFile and SetPixels skip that stage and fill
 * the texture at once.
 */
#include "engine/ui/sprite.h"

#include <filesystem>
#include <utility>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC  // tests carry their own copy of the decoder
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"

namespace sk {

void FieldCodec<ContentFile>::read(ContentFile& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected a file name below the content folder, found " + JsonKindName(j));
        return;
    }
    const std::string path = j.get<std::string>();
    const std::filesystem::path rel(path);
    bool escapes = rel.empty() || rel.is_absolute();
    // Compared part by part, so "a..b.png" passes, while "a/../b.png" is refused even though it
    // would stay inside.
    for (const auto& part : rel)
        if (part == "..") escapes = true;
    if (escapes) {
        ctx.error("\"" + path + "\" must be a relative path inside the content folder");
        return;
    }
    v.path = path;
    const std::string root = ctx.contentRoot();
    // Without a content root the path is used as written and the file's existence is not checked.
    v.resolved = root.empty() ? path : (std::filesystem::path(root) / rel).string();
    if (!root.empty() && !std::filesystem::is_regular_file(v.resolved))
        ctx.error("no file \"" + path + "\" in the content folder");
}

SK_REFLECT(Sprite) { SK_FIELDS(file); }

namespace {

bool decode(const std::string& path, Texture2D& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be read";
        return false;
    }
    Texture2D t(w, h);
    // The cast comes first so that the whole product is computed in size_t rather than int.
    std::copy(data, data + static_cast<size_t>(w) * h * 4, t.pixels().begin());
    stbi_image_free(data);
    out = std::move(t);
    return true;
}

}  // namespace

bool Sprite::LoadFile(const std::string& path, std::string* error) {
    Texture2D t;
    if (!decode(path, t, error)) return false;
    SetPixels(std::move(t));
    return true;
}

bool Sprite::OpenFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, n = 0;
    // This check comes before any member changes, so a failed open leaves the current picture in
    // place.
    if (!stbi_info(path.c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be read";
        return false;
    }
    texture_ = Texture2D();
    texture_.Apply();
    pending_ = path;
    width_ = w;
    height_ = h;
    return true;
}

const Texture2D& Sprite::texture() const {
    if (!pending_.empty()) {
        // Cleared before decoding, so a broken file is tried and logged once and later calls
        // return the empty texture.
        const std::string path = std::exchange(pending_, {});
        std::string error;
        if (decode(path, texture_, &error)) {
            texture_.Apply();
        } else {
            log::Error("Sprite \"{}\": picture \"{}\": {}", name(), file.path, error);
            texture_ = Texture2D();
        }
        // The size is taken again from the decoded result, since the file may have changed after
        // its header was read.
        width_ = texture_.width();
        height_ = texture_.height();
    }
    return texture_;
}

void Sprite::SetPixels(Texture2D pixels) {
    // Otherwise the next texture() call would replace these pixels with the pending file's.
    pending_.clear();
    texture_ = std::move(pixels);
    texture_.Apply();
    width_ = texture_.width();
    height_ = texture_.height();
}

void Sprite::OnEnable() {
    // A sprite with no file gets its pixels from code instead.
    if (file.resolved.empty()) return;
    std::string error;
    if (!OpenFile(file.resolved, &error)) log::Error("Sprite \"{}\": picture \"{}\": {}", name(), file.path, error);
}

}  // namespace sk
