// Two games stepped in turn on one thread each play exactly as they play alone: every object's
// place and turn, the clock and the coins, byte for byte, so nothing of one world's engine
// state leaks into the other's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/host/boot.h"
#include "game/host/content_names.h"
#include "game/host/progress.h"
#include "tests/game/match/shipped_fixture.h"

namespace host {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 480;
constexpr int kEvery = 120;  // frames between looks


// A round under way: the start screen passed, the opponents fighting the player where it stands.
std::unique_ptr<Boot> Game(uint64_t seed) {
    auto boot = std::make_unique<Boot>();
    BootSettings settings;
    settings.content = game::testing::ContentRoot();
    settings.seed = seed;
    settings.beforeFirstScene = [](sk::World& world, std::string*) {
        sk::InputSystem::Install(world);
        sk::UiSystem::Install(world);
        sk::RenderSystem::Install(world);
        // A full round of three; on a store the game has started on before, or the first-run
        // reset would put the player back in onboarding.
        game::testing::StartedBefore(*world.preferences());
        world.assets().Find<game::IntValue>(names::kOnboarding)->Value = 1;
        return true;
    };
    std::string error;
    EXPECT_TRUE(boot->UseTemporaryDataFolder(&error)) << error;
    if (!boot->Start(settings, &error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    sk::World& world = boot->world();
    world.RunFrames(5);
    EXPECT_FALSE(InOnboarding(world)) << "a full round of three";
    if (sk::GameObject* prompt = world.Find(names::kStartPrompt)) prompt->SetActive(false);
    world.assets().Find<game::BoolValue>(names::kGameStarted)->MyValue(true);
    world.assets().Find<game::GameEvent>(names::kOnGameStarted)->Raise();
    return boot;
}

void Describe(sk::Transform& t, std::string& out) {
    const sk::Vector3 p = t.position();
    const sk::Quaternion q = t.rotation();
    char line[256];
    // Hexadecimal floats: every bit shows.
    std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a %a\n", t.gameObject()->name().c_str(), p.x, p.y, p.z, q.w, q.x,
                  q.y, q.z);
    out += line;
    for (sk::Transform* child : t.children()) Describe(*child, out);
}

// Every object's place and turn, the clock and the progress.
std::string Look(sk::World& world) {
    std::string out = "clock " + std::to_string(world.clock().frameCount) + " " + ReadProgress(world).Describe() + "\n";
    for (const auto& o : world.objects())
        if (o && !o->transform()->parent()) Describe(*o->transform(), out);
    return out;
}

std::vector<std::string> Alone(uint64_t seed) {
    std::vector<std::string> looks;
    auto game = Game(seed);
    if (!game) return looks;
    for (int f = 1; f <= kFrames; ++f) {
        game->world().Step(kFrame);
        if (f % kEvery == 0) looks.push_back(Look(game->world()));
    }
    return looks;
}

TEST(TwoWorlds, SteppedInTurnEachPlaysAsItPlaysAlone) {
    const std::vector<std::string> aloneA = Alone(11), aloneB = Alone(23);
    ASSERT_EQ(aloneA.size(), static_cast<size_t>(kFrames / kEvery));
    ASSERT_NE(aloneA, aloneB) << "two seeds should play two different rounds";

    auto a = Game(11);
    auto b = Game(23);
    ASSERT_TRUE(a && b);
    std::vector<std::string> togetherA, togetherB;
    for (int f = 1; f <= kFrames; ++f) {
        a->world().Step(kFrame);
        b->world().Step(kFrame);
        if (f % kEvery == 0) {
            togetherA.push_back(Look(a->world()));
            togetherB.push_back(Look(b->world()));
        }
    }
    for (size_t i = 0; i < aloneA.size(); ++i) {
        EXPECT_EQ(togetherA[i], aloneA[i]) << "world A, look " << i;
        EXPECT_EQ(togetherB[i], aloneB[i]) << "world B, look " << i;
    }
}

}  // namespace
}  // namespace host
