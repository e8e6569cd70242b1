#pragma once
// The live inspector over a desktop window. F1 opens and closes it. Open, it sees the window's
// events before the game: what lands on its own window is its own, a click on a fighter or a
// gun in the arena selects that object, and everything else goes on to the game, which keeps
// playing. Closed, it takes nothing but F1 and draws nothing: it costs a frame one flag. Dear
// ImGui starts the first time it opens.
#include <functional>
#include <memory>

#include "app/inspector/frame_timings.h"
#include "app/inspector/inspector_panels.h"

union SDL_Event;
struct ImGuiIO;

namespace sk {
class SdlEventPump;
class World;
}  // namespace sk

namespace skyknock::inspector {

class InspectorOverlay {
public:
    // window: the SDL_Window whose OpenGL context is current, and stays so for the overlay's
    // life. The pump places window points on the game's screen, for picking.
    InspectorOverlay(sk::World& world, void* window, const sk::SdlEventPump& pump);
    ~InspectorOverlay();
    InspectorOverlay(const InspectorOverlay&) = delete;
    InspectorOverlay& operator=(const InspectorOverlay&) = delete;

    bool open() const { return open_; }
    void SetOpen(bool open);

    // Offered each window event before the game; true when the inspector took it.
    bool Consume(const SDL_Event& event);
    // Draws the inspector over the frame just drawn, before the swap; nothing while closed.
    void Draw();

    InspectorPanels& panels() { return panels_; }
    // Synthetic input for tests: runs each frame after the platform backend has read SDL's
    // mouse and before Dear ImGui begins the frame, so what it sets is what the frame sees.
    void setInputHook(std::function<void(ImGuiIO&)> hook) { inputHook_ = std::move(hook); }

private:
    bool start();
    bool takeMouse(const SDL_Event& event);

    sk::World& world_;
    void* window_;
    const sk::SdlEventPump& pump_;
    InspectorPanels panels_;
    FrameTimings timings_;
    std::function<void(ImGuiIO&)> inputHook_;
    bool open_ = false;
    bool started_ = false;
    bool failed_ = false;      // Dear ImGui could not start here: F1 does nothing
    bool pickHeld_ = false;    // the button went down on a pick: its motion and release are ours
};

}  // namespace skyknock::inspector
