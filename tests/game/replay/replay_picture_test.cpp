// The replay draws the fighters as the round drew them: a frame of the round and the replay's
// frame of the same instant, offscreen, pixel by pixel. Set SKYKNOCK_SHOT_DIR to keep both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "game/replay/replay_stage.h"
#include "tests/engine/render/gpu_display.h"
#include "tests/game/replay/replay_fixture.h"
#include "tests/support/temp_dir.h"

namespace game::testing {
namespace {

constexpr int kWidth = 540, kHeight = 960;

int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        n += std::abs(a[i] - b[i]) > tolerance || std::abs(a[i + 1] - b[i + 1]) > tolerance ||
             std::abs(a[i + 2] - b[i + 2]) > tolerance;
    return n;
}

void keep(const char* name, const std::vector<uint8_t>& px) {
    if (const char* dir = std::getenv("SKYKNOCK_SHOT_DIR"))
        sk::WritePng((std::filesystem::path(dir) / name).string(), kWidth, kHeight, px.data(), nullptr);
}

class ReplayPicture : public ReplayDuel {};

TEST_F(ReplayPicture, AFrameOfTheReplayIsTheRoundsFrameOfThatInstant) {
    world.MakeCurrent();
    sk::RenderSystem* renderer = nullptr;
    SK_REQUIRE_GPU_RENDERER(world, kWidth, kHeight, renderer);
    sk::GameObject* cam = world.CreateGameObject("Camera");
    cam->transform()->setPosition({-10.4f, 1.7f, -8.5f});
    cam->AddComponent<sk::Camera>()->fieldOfView = 50;
    world.CreateGameObject("Light")->AddComponent<sk::Light>()->transform()->setEulerAngles({50, -30, 0});
    AddRecorder(false);  // a screen: it records
    Stage("guns/SMG", "guns/Pistol");
    ASSERT_TRUE(recorder->recording());
    for (sk::GameObject* f : {player, opponent}) f->GetComponent<TestShooterInput>()->autoFire = true;
    // The replay has no particles yet (jet flames, muzzle flashes): the comparison is of meshes.
    for (sk::ParticleSystem* p : world.FindObjectsOfType<sk::ParticleSystem>()) p->setEnabled(false);

    // Frames of uneven length, as a display's are, so frames fall between steps (each frame
    // longer than a step: the recording keeps a step as its last frame drew it).
    std::vector<uint8_t> round, replay, empty;
    uint64_t step = 0;
    float fraction = 1;
    for (int frame = 0; frame < 40; ++frame) {
        world.Step(frame % 3 == 0 ? 1.0f / 33 : 1.0f / 47);
        if (frame == 25) {
            ASSERT_TRUE(renderer->ReadScreen(round));
            step = recorder->tape().newestStep();
            // Where drawing stood between the last two steps: the fighters' bodies are drawn there.
            fraction = world.clock().fixedStepFraction;
        }
    }
    recorder->Freeze();
    const ReplayTape& tape = recorder->tape();
    ASSERT_TRUE(tape.Holds(step - 1));
    recorder->HideLive();
    renderer->EndFrame();
    ASSERT_TRUE(renderer->ReadScreen(empty));
    ReplayStage stage;
    stage.Build(world, tape, tape.oldestStep(), tape.newestStep());
    ASSERT_GT(stage.copyCount(), 20u);
    stage.Show(step, fraction);
    renderer->EndFrame();
    ASSERT_TRUE(renderer->ReadScreen(replay));
    keep("replay-round.png", round);
    keep("replay-copy.png", replay);
    // The fighters fill a good part of the picture; the replay's differ from the round's in
    // hardly a pixel (edges may round the other way).
    const int fighters = differing(round, empty, 8);
    EXPECT_GT(fighters, 3000);
    EXPECT_LT(differing(round, replay, 8), fighters / 60) << "of " << fighters << " fighter pixels";
    // Another instant looks different: the comparison can tell.
    stage.Show(step - 12, fraction);
    renderer->EndFrame();
    std::vector<uint8_t> earlier;
    ASSERT_TRUE(renderer->ReadScreen(earlier));
    EXPECT_GT(differing(round, earlier, 8), fighters / 50);
    recorder->RevealLive();
}

}  // namespace
}  // namespace game::testing
