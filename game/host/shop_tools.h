#pragma once
// Developer tools of the shop: opening a screen panel for screenshots, and the icon maker.
#include <filesystem>
#include <string>

#include "engine/core/world.h"

namespace host {

// Opens the screen panel named NAME ("shop" opens the object "ShopScreen", "unlock" the object
// "UnlockScreen"); false, with `error` set, when the game scene has no such screen.
bool OpenScreen(sk::World& world, const std::string& name, std::string& error);

// Photographs every model of the icon studio ("shop/IconStudio") into DIR, one frame per model,
// each picture named after its model ("Colour_SkyBlue.png", ...). Call once per frame.
class IconMaker {
public:
    explicit IconMaker(std::filesystem::path dir) : dir_(std::move(dir)) {}
    // False once every model is photographed (or the studio is missing).
    bool Update(sk::World& world);
    int written() const { return written_; }
    bool failed() const { return failed_; }

private:
    std::filesystem::path dir_;
    sk::GameObject* studio_ = nullptr;
    int frame_ = 0, written_ = 0;
    bool failed_ = false, done_ = false;
};

}  // namespace host
