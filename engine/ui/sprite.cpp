#include "engine/ui/sprite.h"

#include <filesystem>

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
    for (const auto& part : rel)
        if (part == "..") escapes = true;
    if (escapes) {
        ctx.error("\"" + path + "\" must be a relative path inside the content folder");
        return;
    }
    v.path = path;
    const std::string root = ctx.contentRoot();
    v.resolved = root.empty() ? path : (std::filesystem::path(root) / rel).string();
    if (!root.empty() && !std::filesystem::is_regular_file(v.resolved))
        ctx.error("no file \"" + path + "\" in the content folder");
}

SK_REFLECT(Sprite) { SK_FIELDS(file); }

bool Sprite::LoadFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be read";
        return false;
    }
    Texture2D t(w, h);
    std::copy(data, data + static_cast<size_t>(w) * h * 4, t.pixels().begin());
    stbi_image_free(data);
    SetPixels(std::move(t));
    return true;
}

void Sprite::SetPixels(Texture2D pixels) {
    texture_ = std::move(pixels);
    texture_.Apply();
}

void Sprite::OnEnable() {
    if (file.resolved.empty()) return;
    std::string error;
    if (!LoadFile(file.resolved, &error)) log::Error("Sprite \"{}\": picture \"{}\": {}", name(), file.path, error);
}

}  // namespace sk
