/*
 * Opens an SDL window with an OpenGL context and hands both to a Display, whose destructor frees
 * them. Open comes first; CreateDevice then builds the backend on that context, and Swap presents
 * the finished back buffer. Sizes are asked of SDL on each call, so they follow a resize.
 */
#include "engine/render/display.h"

#include <SDL2/SDL.h>

#include "engine/render/gl_api.h"
#include "engine/render/gl_device.h"

namespace sk {

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads the GL attributes when it creates the window, so they must be set before that.
    gl::AskForContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    else flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot create an OpenGL context for the renderer: ") + SDL_GetError();
        // No Display owns the window yet, so it is destroyed by hand here.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    std::unique_ptr<Display> d(new Display());
    d->window_ = window;
    d->context_ = context;
    d->offscreen_ = options.offscreen;
    // Records what SDL granted, not what was asked: if the swap interval is refused, vsync()
    // reports false.
    d->vsync_ = !options.offscreen && options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (options.offscreen || !options.vsync) SDL_GL_SetSwapInterval(0);
    return d;
}

Display::~Display() {
    // The context goes before the window it was created for.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

std::unique_ptr<GlDevice> Display::CreateDevice(std::string& error) {
    // GL calls act on the current context, and opening another Display would have changed it.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    return GlDevice::Create(error);
}

void Display::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

int Display::width() const {
    int w = 0, h = 0;
    // Pixels, not window units: on a 2x high-DPI screen a 540-wide window can give 1080.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int Display::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

unsigned Display::windowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(window_)); }

}  // namespace sk
