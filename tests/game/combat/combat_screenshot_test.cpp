// An offscreen picture of a test scene in the shipped arena: a gun in a hand, a bullet in
// flight and a fighter in its hit flash. Set SKYKNOCK_SHOT_DIR to keep the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gpu_display.h"
#include "tests/game/combat/combat_fixture.h"
#include "tests/support/temp_dir.h"

namespace game::testing {
namespace {

constexpr int kWidth = 540, kHeight = 960;

int countWhite(const std::vector<uint8_t>& px) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) n += px[i] > 235 && px[i + 1] > 235 && px[i + 2] > 235;
    return n;
}

int countNear(const std::vector<uint8_t>& px, int r, int g, int b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        n += std::abs(px[i] - r) <= tolerance && std::abs(px[i + 1] - g) <= tolerance && std::abs(px[i + 2] - b) <= tolerance;
    return n;
}

class CombatPicture : public CombatFixture {};

TEST_F(CombatPicture, GunInHandBulletInFlightAndHitFlash) {
    world.MakeCurrent();
    sk::RenderSystem* renderer = nullptr;
    SK_REQUIRE_GPU_RENDERER(world, kWidth, kHeight, renderer);
    sk::GameObject* cam = world.CreateGameObject("Camera");
    cam->transform()->setPosition({-10.4f, 1.7f, -8.5f});
    cam->AddComponent<sk::Camera>()->fieldOfView = 50;
    world.CreateGameObject("Light")->AddComponent<sk::Light>()->transform()->setEulerAngles({50, -30, 0});

    sk::GameObject* player = Spawn({-12, 0.05f, 0}, true);
    sk::GameObject* opponent = Spawn({-8.8f, 0.05f, 0});
    StartRound();
    Face(player, opponent);
    Face(opponent, player);
    Arm(player, "guns/AssaultRifle");
    Arm(opponent, "guns/Shotgun");
    world.RunSeconds(0.6f);  // the gun arm swings up to the target
    // The first round lands; the next is fired at once, so it flies while the flash is on.
    auto* input = player->GetComponent<TestShooterInput>();
    input->Fire();
    const int before = Health(opponent)->Health();
    for (int i = 0; i < 30 && Health(opponent)->Health() == before; ++i) world.RunFrames(1);
    ASSERT_LT(Health(opponent)->Health(), before);
    input->Fire();
    world.RunFrames(1);  // the arm reaches out, so the round is only a frame from its mark
    ASSERT_EQ(InFlight().size(), 1u);

    std::vector<uint8_t> px;
    ASSERT_TRUE(renderer->ReadScreen(px));
    ASSERT_EQ(px.size(), size_t(kWidth) * kHeight * 4);
    const char* keep = std::getenv("SKYKNOCK_SHOT_DIR");
    sk::testing::TempDir dir;
    const std::filesystem::path out = (keep ? std::filesystem::path(keep) : dir.path()) / "combat.png";
    std::string error;
    ASSERT_TRUE(sk::WritePng(out.string(), kWidth, kHeight, px.data(), &error)) << error;
    // The tracer is unlit yellow; the flash turns the struck fighter nearly white, and it is
    // gone once the flash has faded.
    EXPECT_GT(countNear(px, 0xff, 0xe4, 0x5c, 24), 40);
    const int flashing = countWhite(px);
    world.RunSeconds(0.5f);
    ASSERT_TRUE(renderer->ReadScreen(px));
    EXPECT_GT(flashing, 4 * countWhite(px) + 1000);
}

}  // namespace
}  // namespace game::testing
