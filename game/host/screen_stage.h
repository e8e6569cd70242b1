#pragma once
// Puts the game on one of its screens (ScreenCatalog) with sample progress, for --screen
// pictures and the tests that look at every screen.
#include <string>

#include "engine/core/world.h"

namespace host {

class ScreenStage {
public:
    explicit ScreenStage(std::string screen) : screen_(std::move(screen)) {}
    bool known() const;
    // Call before every frame, from the first on.
    void Update(sk::World& world);
    // Frames after which the screen has settled.
    static constexpr int kFrames = 80;

private:
    void sampleProgress(sk::World& world);
    void show(sk::World& world);
    std::string screen_;
    int frame_ = 0;
};

}  // namespace host
