// Every screen of the game drawn offscreen from the shipped content with sample progress: the
// picture is not blank and the screen's main texts are on it. Set SKYKNOCK_SHOT_DIR to keep
// the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/host/screen_catalog.h"
#include "game/host/screen_stage.h"
#include "tests/engine/render/gpu_display.h"
#include "tests/game/core/core_fixture.h"
#include "tests/game/match/shipped_fixture.h"

namespace game::testing {
namespace {

// Draws each screen in the catalog on the GPU at 270 x 480 and reads the pixels back. A stage
// object brings the named screen up over a fixed number of frames, and the picture is judged after
// the last one. One check counts colours, the other looks for the catalog's main texts among the
// text components, so a new catalog entry is tested without a change here.
constexpr int kWidth = 270, kHeight = 480;

class Screens : public CoreWorld, public ::testing::WithParamInterface<std::string> {};

TEST_P(Screens, DrawsItsMainTexts) {
    const std::string name = GetParam();
    world->MakeCurrent();
    sk::RenderSystem* renderer = nullptr;
    SK_REQUIRE_GPU_RENDERER(*world, kWidth, kHeight, renderer);
    sk::InputSystem::Install(*world);
    sk::UiSystem::Install(*world);
    const auto content = BootShipped(*world);
    ASSERT_NE(content, nullptr);
    host::ScreenStage stage(name);
    ASSERT_TRUE(stage.known());
    for (int i = 0; i < host::ScreenStage::kFrames; ++i) {
        // The stage acts before the step, so what it changes last still gets a frame.
        stage.Update(*world);
        world->Step(1.0f / 60);
    }
    std::vector<uint8_t> px;
    ASSERT_TRUE(renderer->ReadScreen(px));
    if (const char* keep = std::getenv("SKYKNOCK_SHOT_DIR")) {
        std::string error;
        EXPECT_TRUE(sk::WritePng((std::filesystem::path(keep) / (name + ".png")).string(), kWidth, kHeight, px.data(),
                                 &error))
            << error;
    }
    std::set<int> colours;
    // Keeps the top four bits of red, green and blue and ignores alpha: (0x12, 0x34, 0x56) becomes
    // 0x135. Near shades such as 200 and 207 count as one, so faint noise on a flat picture does
    // not pass for content.
    for (size_t i = 0; i + 3 < px.size(); i += 4) colours.insert((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | px[i + 2] >> 4);
    EXPECT_GT(colours.size(), 40u) << name << ": the picture is nearly blank";

    std::vector<std::string> shown;
    // An active text whose picture has no width put nothing on the screen, so it does not count.
    for (sk::Text* t : world->FindObjectsOfType<sk::Text>())
        if (t->isActiveAndEnabled() && t->picture().width() > 0) shown.push_back(t->text);
    for (const std::string& expected : host::ScreenCatalog::Find(name)->mainTexts)
        EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << name << ": \"" << expected << "\" not drawn";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Screens, ::testing::ValuesIn(host::ScreenCatalog::Names()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so hyphens go. Two screens whose names differ only by
                             // hyphens would clash.
                             std::string n = p.param;
                             std::erase(n, '-');
                             return n;
                         });

}  // namespace
}  // namespace game::testing
