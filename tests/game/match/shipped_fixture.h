#pragma once
// The shipped content in a world of its own, restarted as the game is restarted.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/preferences.h"
#include "game/core/data_center.h"
#include "game/host/boot.h"
#include "tests/game/core/core_fixture.h"

namespace game::testing {

inline std::filesystem::path ContentRoot() {
    const char* env = std::getenv("SKYKNOCK_CONTENT");
    return env ? env : "content";
}

// The shipped content and its first scene in `world`, as the game boots; null (and a failure
// naming the first problem) when it cannot be loaded.
inline std::unique_ptr<sk::Content> BootShipped(sk::World& world, host::BootSettings settings = {}) {
    settings.content = ContentRoot();
    std::vector<std::string> problems;
    std::string error;
    auto content = host::Boot::LoadInto(world, settings, &problems, &error);
    EXPECT_NE(content, nullptr) << error << (problems.empty() ? "" : ": " + problems.front());
    return content;
}

// A store the game has started on before: its first-run reset is behind it, so what a test sets
// before the first scene is what the game starts from (and saves), as for a returning player.
inline void StartedBefore(sk::Preferences& prefs) { prefs.SetInt(kFreshBuildKey, 1); }

class ShippedGame : public CoreWorld {
protected:
    // Loads the content and the game scene, and plays a few frames.
    void Run(int frames = 3) {
        content = BootShipped(*world);
        ASSERT_NE(content, nullptr);
        world->RunFrames(frames);
    }
    void Restart(int frames = 3) {
        content.reset();
        RestartWorld();
        Run(frames);
    }
    template <class T>
    T* Asset(const char* name) const {
        return world->assets().Find<T>(name);
    }
    std::unique_ptr<sk::Content> content;
};

}  // namespace game::testing
