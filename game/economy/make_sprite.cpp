/*
 * Takes square pictures of models and writes them as PNG files. TakeSnapShot renders the camera
 * into a temporary texture, reads the pixels back, makes the background transparent and writes the
 * file. The path comes from OurTempSquareImageLocation, which also advances the counter and shows
 * the next child of rewardHolder, so repeated snapshots walk through the models.
 */
#include "game/economy/make_sprite.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/services/service_folder.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace game {

SK_REFLECT(MakeSprite) {
    SK_FIELDS(renderCam, sprite, testImage, rewardHolder, size, outputFolder);
    SK_METHODS(TakeSnapShot);
}

void MakeSprite::Start() {
    // A camera on this object takes precedence over an assigned one.
    if (auto* cam = GetComponent<sk::Camera>()) renderCam = cam;
}

void MakeSprite::Update() {
    if (sk::Input::GetKeyUp("s")) TakeSnapShot();
}

bool MakeSprite::TakeSnapShot() {
    sk::Camera* cam = renderCam ? renderCam.get() : GetComponent<sk::Camera>();
    if (!cam) return false;
    cam->setAspect(1);
    sk::RenderTexture target(size, size, 24);
    cam->targetTexture = &target;
    cam->Render();
    std::vector<uint8_t> rgba;
    const bool read = target.ReadPixels(rgba);
    // The target is a local, so the camera must let go of it before any of the returns below
    // destroys it.
    cam->targetTexture = nullptr;
    // The picture is taken before the next model steps in; the name advances either way.
    const std::string path = OurTempSquareImageLocation();
    if (!read) {
        sk::log::Error("MakeSprite: nothing was drawn (no GPU), no picture for {}", path);
        return false;
    }
    // A clear background stays clear in the picture, whether or not the target kept alpha.
    if (cam->clearFlags == sk::CameraClearFlags::SolidColor && cam->backgroundColor.a < 1) {
        const sk::Color bg = cam->backgroundColor;
        // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5, then 128.
        const int r = static_cast<int>(bg.r * 255 + 0.5f), g = static_cast<int>(bg.g * 255 + 0.5f),
                  b = static_cast<int>(bg.b * 255 + 0.5f);
        // Four bytes make one pixel. A background channel of 128 matches 126 to 130, and all three
        // channels must match, so the background needs a colour the models do not use.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (std::abs(rgba[i] - r) <= 2 && std::abs(rgba[i + 1] - g) <= 2 && std::abs(rgba[i + 2] - b) <= 2)
                rgba[i + 3] = 0;
    }
    std::string error;
    if (!sk::WritePng(path, size, size, rgba.data(), &error)) {
        sk::log::Error("MakeSprite: {} could not be written: {}", path, error);
        return false;
    }
    // Set only after a successful write, so a failed snapshot leaves the previous path here.
    lastWritten_ = path;
    return true;
}

std::string MakeSprite::OurTempSquareImageLocation() {
    std::filesystem::path folder = outputFolder;
    // An empty outputFolder falls back to the service data folder; without that too, the path is
    // the bare file name.
    if (folder.empty())
        if (auto data = sk::ServiceDataFolder(world())) folder = *data;
    const std::string file = "3" + std::to_string(counter_) + ".png";
    ++counter_;
    // At the last model there is nothing to step to: it stays on show.
    if (sk::GameObject* holder = rewardHolder.get()) {
        const auto& children = holder->transform()->children();
        // The counter has already moved on, so it is at least 1 and names the next child. With
        // three children, the first call shows child 1 and hides child 0, the second shows child
        // 2, and the third changes nothing.
        if (static_cast<size_t>(counter_) < children.size()) {
            children[static_cast<size_t>(counter_)]->gameObject()->SetActive(true);
            children[static_cast<size_t>(counter_) - 1]->gameObject()->SetActive(false);
        }
    }
    return (folder / file).string();
}

}  // namespace game
