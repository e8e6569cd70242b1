/*
 * Opens a screen panel by its object's name, and runs the icon studio as a state machine stepped
 * once per frame. The first two IconMaker updates only wait, the third makes the studio, and later
 * ones each take one picture and rename it after its model. An error sets failed_ together with
 * done_, while a full run sets done_ alone, so failed() tells the two apart once Update returns
 * false.
 */
#include "game/host/shop_tools.h"

#include <cctype>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/host/content_names.h"
#include "game/economy/make_sprite.h"
#include "game/economy/screen_panel.h"

namespace host {

bool OpenScreen(sk::World& world, const std::string& name, std::string& error) {
    std::string object = name + "Screen";
    // Raises the first letter only: "unlock" becomes "UnlockScreen". The cast to unsigned char
    // matters because toupper is undefined for negative char values.
    if (!object.empty()) object[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(object[0])));
    sk::GameObject* go = world.Find(object);
    auto* opener = go ? go->GetComponent<game::ScreenPanelOpener>() : nullptr;
    if (!opener) {
        error = "no screen \"" + name + "\" (the game scene has no " + object + " to open; try shop or unlock)";
        return false;
    }
    opener->Open();
    return true;
}

bool IconMaker::Update(sk::World& world) {
    if (done_) return false;
    // A few frames first, so the scene has started and the studio's renderers are in.
    if (++frame_ < 3) return true;
    if (!studio_) {
        const sk::GameObject* source = world.assets().FindTemplate(names::kIconStudio);
        if (!source) {
            std::fprintf(stderr, "skyknock: the content has no shop/IconStudio template\n");
            failed_ = done_ = true;
            return false;
        }
        std::filesystem::create_directories(dir_);
        studio_ = world.Instantiate(source, sk::Vector3(0, -400, 0), sk::Quaternion(1, 0, 0, 0));
        studio_->SetActive(true);
        return true;
    }
    auto* maker = studio_->GetComponentInChildren<game::MakeSprite>();
    sk::Transform* models = studio_->transform()->Find(names::kStudioModels);
    if (!maker || !models) {
        failed_ = done_ = true;
        return false;
    }
    maker->outputFolder = dir_.string();
    const auto& children = models->children();
    // Read before the snapshot, so the index and the model name belong to the picture about to be
    // taken. With three models, 0 to 2 are photographed and 3 ends the run.
    const size_t index = static_cast<size_t>(maker->counter());
    if (index >= children.size()) {
        done_ = true;
        return false;
    }
    const std::string modelName = children[index]->gameObject()->name();
    if (!maker->TakeSnapShot()) {
        failed_ = done_ = true;
        return false;
    }
    const auto named = dir_ / (modelName + ".png");
    std::error_code ec;
    // With the error code a failed rename is reported below instead of thrown.
    std::filesystem::rename(maker->lastWritten(), named, ec);
    if (ec) {
        std::fprintf(stderr, "skyknock: %s: %s\n", named.string().c_str(), ec.message().c_str());
        failed_ = done_ = true;
        return false;
    }
    std::printf("%s\n", named.string().c_str());
    ++written_;
    return true;
}

}  // namespace host
