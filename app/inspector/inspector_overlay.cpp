/*
 * Ties Dear ImGui to the game's SDL window: events pass through Consume, then Draw builds and
 * renders one inspector frame from them. The context is created on the first opening and lives
 * until the destructor, so closing only clears flags. A press that picks an object starts a hold,
 * and takeMouse keeps the mouse from the game until the left release.
 */
#include "app/inspector/inspector_overlay.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "app/inspector/pick.h"
#include "engine/core/log.h"
#include "engine/input/sdl_event_pump.h"

namespace skyknock::inspector {

InspectorOverlay::InspectorOverlay(sk::World& world, void* window, const sk::SdlEventPump& pump)
    : world_(world), window_(window), pump_(pump), panels_(world) {}

InspectorOverlay::~InspectorOverlay() {
    if (!started_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool InspectorOverlay::start() {
    // A failed start is remembered, so later F1 presses do not try again.
    if (started_ || failed_) return started_;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini left in the player's working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window_), SDL_GL_GetCurrentContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        sk::log::Warning("inspector: Dear ImGui cannot start on this window; F1 does nothing");
        ImGui::DestroyContext();
        failed_ = true;
        return false;
    }
    started_ = true;
    return true;
}

void InspectorOverlay::SetOpen(bool open) {
    if (open && !start()) return;
    // Without a restart the whole time spent closed would count as one very long frame.
    if (open && !open_) timings_.Restart();
    open_ = open;
    // Once closed, the overlay no longer sees the release, and a hold left set would swallow the
    // mouse on reopening.
    pickHeld_ = false;
}

bool InspectorOverlay::Consume(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1) {
        // A held F1 repeats its key-down; the repeats are taken but must not flip the inspector
        // open and shut.
        if (!event.key.repeat) SetOpen(!open_);
        return true;
    }
    if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_F1) return true;
    if (!open_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: return takeMouse(event);
        // A key's release always reaches the game, so nothing it holds stays held.
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard || io.WantTextInput;
        default: return false;
    }
}

bool InspectorOverlay::takeMouse(const SDL_Event& event) {
    // Mouse events that SDL makes from touches do not count as left, so they neither pick nor end
    // a hold.
    const bool left = (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                      event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID;
    if (pickHeld_) {
        if (left && event.type == SDL_MOUSEBUTTONUP) pickHeld_ = false;
        return true;
    }
    // A release goes on to the game even over the inspector, since its press may have begun in the
    // arena.
    if (ImGui::GetIO().WantCaptureMouse) return event.type != SDL_MOUSEBUTTONUP;
    if (left && event.type == SDL_MOUSEBUTTONDOWN) {
        if (sk::GameObject* picked = PickFighterOrGun(world_, pump_.toScreen(event.button.x, event.button.y))) {
            panels_.Select(picked);
            pickHeld_ = true;
            return true;
        }
    }
    return false;
}

void InspectorOverlay::Draw() {
    if (!open_) return;
    timings_.Sample(world_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    if (inputHook_) inputHook_(ImGui::GetIO());
    ImGui::NewFrame();
    panels_.Draw(timings_);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace skyknock::inspector
