/*
 * Keeps pictures as bytes in memory, copies render targets back from the GPU and encodes pixels as
 * PNG. Reading a target goes through the current world's RenderSystem, so it fails without a
 * world, a renderer or a device. Code that changes pixels must finish with Apply, which raises the
 * version; Resize and ReadPixels do so themselves.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace sk {

namespace {
// Clamped, then rounded to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture2D::Texture2D(int width, int height) { Resize(width, height); }

// Old contents are dropped: the picture becomes transparent black, and negative sizes count as 0.
void Texture2D::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    Apply();
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Four bytes per pixel, row by row: in a picture 4 wide, x = 1, y = 2 starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Writes outside the picture are ignored. The version is left alone, so one Apply can follow a
// whole batch of pixels.
void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

bool Texture2D::ReadPixels(const RenderTexture& source) {
    // Read into a local buffer first, so a failed read leaves this texture unchanged.
    std::vector<uint8_t> rgba;
    if (!source.ReadPixels(rgba)) return false;
    width_ = source.width;
    height_ = source.height;
    pixels_ = std::move(rgba);
    Apply();
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const { return EncodePng(width_, height_, pixels_.data()); }

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) const {
    World* world = World::CurrentOrNull();
    RenderSystem* rs = world ? RenderSystem::Find(*world) : nullptr;
    return rs && rs->ReadPixels(*this, rgba);
}

SK_REFLECT(RenderTexture) {
    SK_FIELDS(width, height, depth);
}

std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || !rgba) return out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, width, height, 4, rgba, width * 4);
    return out;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error) {
    const std::vector<uint8_t> png = EncodePng(width, height, rgba);
    if (png.empty()) {
        if (error) *error = "cannot encode a " + std::to_string(width) + " x " + std::to_string(height) + " picture";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot open " + path + " for writing";
        return false;
    }
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first in the condition so the file is closed even after a short write; it also
    // flushes, so it can fail itself.
    if (std::fclose(f) != 0 || !ok) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sk
