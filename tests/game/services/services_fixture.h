#pragma once
// The shipped content in a world whose data folder is a temporary folder, with helpers to press
// the screen's buttons as a player would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/services/persistent_data.h"
#include "game/services/toggle_controller.h"
#include "tests/game/core/core_fixture.h"
#include "tests/game/match/shipped_fixture.h"

namespace game::testing {

inline std::filesystem::path ShippedContentRoot() { return ContentRoot(); }

class ShippedServices : public CoreWorld {
public:
    using CoreWorld::dir;
    using CoreWorld::prefs;
    using CoreWorld::world;

    void Run(int frames = 2) {
        content = BootShipped(*world);
        ASSERT_NE(content, nullptr);
        world->RunFrames(frames);
    }
    // Past the consent notice (only the first launch asks), the round started as the first
    // touch of the joystick starts it, then `playSeconds` of play.
    void StartRound(float playSeconds) {
        Run();
        if (Shown("ConsentScreen/Windows/FirstWindow")) Press("ConsentScreen/Windows/FirstWindow/Panel/Play");
        world->RunFrames(2);
        Asset<BoolValue>("GameStarted")->MyValue(true);
        Asset<GameEvent>("OnGameStarted")->Raise();
        world->RunSeconds(playSeconds);
    }
    // A new launch of the game on the same data folder.
    void Relaunch() {
        RestartWorld();
        Run();
    }

    sk::GameObject* At(const std::string& path) const {
        const size_t slash = path.find('/');
        sk::GameObject* root = world->Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        sk::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    T* Asset(const char* name) const {
        return world->assets().Find<T>(name);
    }
    // Active and in no hidden canvas group.
    bool Shown(const std::string& path) const { return sk::CanvasGroup::Shown(At(path)); }
    // Presses a button that is on screen; a hidden one cannot be pressed.
    void Press(const std::string& path) {
        sk::GameObject* o = At(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(sk::CanvasGroup::Shown(o)) << path << " is not on screen";
        auto* button = o->GetComponent<sk::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }
    // Presses a switch and lets its slide finish.
    void Flip(const std::string& path) {
        Press(path);
        world->RunFrames(30);
    }

    std::filesystem::path ConsentFile() const { return std::filesystem::path(dir.path().string() + kConsentFileName); }
    std::vector<uint8_t> ConsentBytes() const {
        std::ifstream in(ConsentFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::unique_ptr<sk::Content> content;
};

inline constexpr const char* kWindows = "ConsentScreen/Windows/";
inline constexpr const char* kFirst = "ConsentScreen/Windows/FirstWindow";
inline constexpr const char* kSecond = "ConsentScreen/Windows/SecondWindow";
inline constexpr const char* kThird = "ConsentScreen/Windows/ThirdWindow";
inline constexpr const char* kFourth = "ConsentScreen/Windows/FourthWindow";
inline constexpr const char* kSettingsButton = "ConsentScreen/SettingsButton";

}  // namespace game::testing
