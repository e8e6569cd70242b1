#pragma once
// The shipped content in a world of its own, restarted as the game is restarted.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/content.h"
#include "engine/core/scene_manager.h"
#include "tests/game/core/core_fixture.h"

namespace game::testing {

inline std::filesystem::path ContentRoot() {
    const char* env = std::getenv("SKYKNOCK_CONTENT");
    return env ? env : "content";
}

class ShippedGame : public CoreWorld {
protected:
    // Loads the content and the game scene, and plays a few frames.
    void Run(int frames = 3) {
        content = std::make_unique<sk::Content>(ContentRoot());
        ASSERT_TRUE(content->Load(*world)) << (content->errors().empty() ? "" : content->errors()[0].toString());
        world->scenes().LoadScene(0);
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
