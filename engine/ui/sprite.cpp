/*
 * Turns a file name from content into pixels in stages. The codec resolves the name to a path,
 * OnEnable passes that path to OpenFile, which records the size and leaves the path in pending_,
 * and the first texture() call decodes it. LoadFile and SetPixels skip the waiting stage and fill
 * the texture at once. A content check decodes each resolved picture separately, without touching
 * the sprites' own state.
 */
#include "engine/ui/sprite.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC  // tests carry their own copy of the decoder
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/content_checks.h"
#include "engine/core/content_path.h"
#include "engine/core/file_read.h"
#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace sk {

Json FieldCodec<ContentFile>::write(const ContentFile& v) { return v.path; }

// The written name is kept even when it is refused, so messages can show it, but resolved is set
// only for a name that passes. While resolved is empty, OnEnable and the content check skip the
// sprite.
void FieldCodec<ContentFile>::read(ContentFile& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected a file name below the content folder, found " + JsonKindName(j));
        return;
    }
    const std::string path = j.get<std::string>();
    v.path = path;
    const std::string root = ctx.contentRoot();
    std::string why;
    if (root.empty()) {
        // No content folder (a test's asset made in code): the name is taken as it is, still
        // never leading up and out.
        if (!IsPathBelow(path))
            ctx.error("\"" + path + "\" must be a relative path inside the content folder");
        else v.resolved = path;
    } else if (const auto file = ResolveContentPath(root, path, &why)) {
        v.resolved = file->string();
    } else {
        ctx.error("picture \"" + path + "\" " + why);
    }
}

SK_REFLECT(Sprite) { SK_FIELDS(file); }

namespace {

std::optional<std::string> readPicture(const std::string& path, std::string* error) {
    FileReadError unreadable;
    auto bytes = ReadRegularFile(path, kMaxContentFileBytes, &unreadable);
    if (!bytes && error) *error = unreadable.message;
    return bytes;
}

// The result points into the string's own buffer, so the string must outlive its use.
const stbi_uc* asPixels(const std::string& bytes) { return reinterpret_cast<const stbi_uc*>(bytes.data()); }

bool decode(const std::string& path, Texture2D& out, std::string* error) {
    const auto bytes = readPicture(path, error);
    if (!bytes) return false;
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below takes w * h * 4 bytes: 24 for a picture of 2 by 3. The file's own channel count goes
    // to n and is not used.
    stbi_uc* data = stbi_load_from_memory(asPixels(*bytes), static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be read";
        return false;
    }
    Texture2D t(w, h);
    std::copy(data, data + static_cast<size_t>(w) * h * 4, t.pixels().begin());
    stbi_image_free(data);
    // The caller's texture is replaced only here, after everything succeeded; a failed decode
    // leaves it as it was.
    out = std::move(t);
    return true;
}

// Reading a picture's header says little of the rest: every picture is decoded whole when the
// content is checked, so one that would draw as nothing is found before a player sees it.
[[maybe_unused]] const bool kPicturesChecked = RegisterContentCheck("pictures", [](World& world, ContentReport& report) {
    for (Sprite* sprite : world.assets().FindAll<Sprite>()) {
        if (sprite->file.resolved.empty()) continue;
        Texture2D pixels;
        std::string error;
        if (!decode(sprite->file.resolved, pixels, &error))
            report.Error(*sprite, "picture \"" + sprite->file.path + "\" cannot be decoded: " + error);
    }
});

}  // namespace

bool Sprite::LoadFile(const std::string& path, std::string* error) {
    Texture2D t;
    if (!decode(path, t, error)) return false;
    SetPixels(std::move(t));
    return true;
}

bool Sprite::OpenFile(const std::string& path, std::string* error) {
    const auto bytes = readPicture(path, error);
    if (!bytes) return false;
    int w = 0, h = 0, n = 0;
    // The state is changed only after this test, so a file that fails it leaves the sprite's
    // present picture in place.
    if (!stbi_info_from_memory(asPixels(*bytes), static_cast<int>(bytes->size()), &w, &h, &n) || w <= 0 || h <= 0) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be read";
        return false;
    }
    // The old pixels go now, since they no longer match the size about to be recorded.
    texture_ = Texture2D();
    texture_.Apply();
    pending_ = path;
    width_ = w;
    height_ = h;
    return true;
}

const Texture2D& Sprite::texture() const {
    if (!pending_.empty()) {
        // The path is cleared before decoding, so a file that fails is logged once and not tried
        // again on each later call. The size is then taken from the texture, replacing what the
        // header promised.
        const std::string path = std::exchange(pending_, {});
        std::string error;
        if (decode(path, texture_, &error)) {
            texture_.Apply();
        } else {
            log::Error("Sprite \"{}\": picture \"{}\": {}", name(), file.path, error);
            texture_ = Texture2D();
        }
        width_ = texture_.width();
        height_ = texture_.height();
    }
    return texture_;
}

void Sprite::SetPixels(Texture2D pixels) {
    // A path still waiting here would make the next texture() call decode that file over these
    // pixels.
    pending_.clear();
    texture_ = std::move(pixels);
    texture_.Apply();
    width_ = texture_.width();
    height_ = texture_.height();
}

void Sprite::OnEnable() {
    if (file.resolved.empty()) return;
    std::string error;
    if (!OpenFile(file.resolved, &error)) log::Error("Sprite \"{}\": picture \"{}\": {}", name(), file.path, error);
}

}  // namespace sk
