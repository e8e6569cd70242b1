#pragma once
// Pictures in memory (RGBA, 8 bits a channel, first row at the top) and offscreen render
// targets that a camera draws into.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/color.h"

namespace sk {

struct GpuHandle;  // the backend's copy; absent without a GPU

class RenderTexture;

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // x from the left, y from the top.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    void Resize(int width, int height);
    // Marks the pixels as changed, so the GPU copy is refreshed before the next draw.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    // Copies what was last drawn into the target; false without a GPU.
    bool ReadPixels(const RenderTexture& source);
    std::vector<uint8_t> EncodeToPNG() const;

    std::shared_ptr<GpuHandle>& gpu() const { return gpu_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    mutable std::shared_ptr<GpuHandle> gpu_;
};

// A target of a given size; a camera with it as targetTexture draws there instead of the screen.
class RenderTexture : public Asset {
    SK_OBJECT(RenderTexture, Asset)
public:
    RenderTexture() = default;
    RenderTexture(int width, int height, int depth = 24) : width(width), height(height), depth(depth) {}

    int width = 256;
    int height = 256;
    int depth = 24;  // bits of depth buffer; 0 for none

    // The target's pixels (RGBA, first row at the top) as last drawn; false without a GPU or
    // before anything was drawn into it.
    bool ReadPixels(std::vector<uint8_t>& rgba) const;
    bool created() const { return gpu_ != nullptr; }
    void Release() { gpu_.reset(); }

    std::shared_ptr<GpuHandle>& gpu() const { return gpu_; }

private:
    mutable std::shared_ptr<GpuHandle> gpu_;
};

// PNG of RGBA pixels with the first row at the top.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgba);
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error = nullptr);

}  // namespace sk
