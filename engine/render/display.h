#pragma once
// The window (or the offscreen surface) with its OpenGL context.
#include <memory>
#include <string>

namespace sk {

class GlDevice;

struct DisplayOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    // A hidden surface from SDL's offscreen video driver (EGL); the caller sets
    // SDL_VIDEODRIVER=offscreen before the first display is opened.
    bool offscreen = false;
    bool vsync = true;
    std::string title = "Skyknock";
};

class Display {
public:
    // Null with the reason when no window or no OpenGL 3.3 context can be had.
    static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The renderer backend for this display's context.
    std::unique_ptr<GlDevice> CreateDevice(std::string& error);
    void Swap();
    // Size of the drawable surface in pixels.
    int width() const;
    int height() const;
    bool vsync() const { return vsync_; }
    bool offscreen() const { return offscreen_; }
    unsigned windowId() const;
    void* nativeWindow() const { return window_; }

private:
    Display() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool offscreen_ = false;
};

}  // namespace sk
