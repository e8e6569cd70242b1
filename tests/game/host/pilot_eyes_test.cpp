// The pilot's view of the shipped game scene holds what was drawn and nothing else: a fighter
// whose renderers are hidden is not in it, one whose bar is hidden has no health in it, and
// the bars' fill is what the view reads as health.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/combat/health_handler.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/host/content_names.h"
#include "game/host/pilot_eyes.h"
#include "game/hud/write_ui_scriptable.h"
#include "game/match/levle_loader.h"
#include "game/movement/arena_navigation.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/scratch_store.h"

namespace host {
namespace {

class PilotEyesOnTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        store.AttachTo(world);
        game::testing::StartedBefore(store.prefs());
        BootSettings settings;
        settings.beforeFirstScene = [](sk::World& w, std::string*) {
            w.random().InitState(5);
            sk::InputSystem::Install(w);
            sk::UiSystem::Install(w);
            sk::RenderSystem::Install(w);
            w.assets().Find<game::IntValue>(names::kOnboarding)->Value = 1;  // a full round of three
            return true;
        };
        content = game::testing::BootShipped(world, settings);
        ASSERT_NE(content, nullptr);
        Frames(10);
        // The round starts, as the first touch of the joystick starts it: the bars come up.
        sk::GameObject* canvas = world.Find(names::kGameCanvas);
        ASSERT_NE(canvas, nullptr);
        if (sk::Transform* prompt = canvas->transform()->Find("StartPrompt")) prompt->gameObject()->SetActive(false);
        world.assets().Find<game::BoolValue>(names::kGameStarted)->MyValue(true);
        world.assets().Find<game::GameEvent>(names::kOnGameStarted)->Raise();
        Frames(40);
    }
    const PilotView& Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
        return eyes.Look(world);
    }
    // An opponent the camera has on screen now.
    game::HealthHandler* Opponent() {
        for (game::HealthHandler* h : world.FindObjectsOfType<game::HealthHandler>())
            if (!h->PlayerAi() && Find(eyes.Look(world), *h)) return h;
        return nullptr;
    }
    sk::Image* BarOf(const game::HealthHandler& h) {
        for (game::WriteUIScriptable* w : world.FindObjectsOfType<game::WriteUIScriptable>())
            if (w->floatValue.Variable.get() == h.healthTracker()) return w->fillImage.get();
        return nullptr;
    }
    const SeenFighter* Find(const PilotView& v, const game::HealthHandler& h) {
        for (const SeenFighter& f : v.fighters)
            if (f.id == h.gameObject()->instanceId()) return &f;
        return nullptr;
    }

    sk::testing::ScratchStore store;  // outlives the world that saves into it
    sk::World world;
    std::unique_ptr<sk::Content> content;
    PilotEyes eyes;
};

TEST_F(PilotEyesOnTheGame, ARoundJustStartedShowsTheFramedFightersWithFullBarsThePlacedArenaAndTheJoystick) {
    const PilotView& v = eyes.view();
    ASSERT_NE(v.player(), nullptr);
    // The player and the opponents the camera frames (of a round of three).
    EXPECT_GE(v.fighters.size(), 2u);
    EXPECT_LE(v.fighters.size(), 4u);
    for (const SeenFighter& f : v.fighters) {
        EXPECT_FLOAT_EQ(f.health, 1.0f);
        EXPECT_GE(f.screen.x, 0);
        EXPECT_LE(f.screen.y, v.screen.y);
    }
    // The bounds are the placed level's own, not a constant.
    sk::GameObject* level = nullptr;
    for (auto* loader : world.FindObjectsOfType<game::LevleLoader>()) level = loader->placedLevel();
    ASSERT_NE(level, nullptr);
    const auto* nav = level->GetComponent<game::ArenaNavigation>();
    ASSERT_TRUE(v.arenaShown);
    EXPECT_FLOAT_EQ(v.arena.min.x, level->transform()->position().x + nav->min.x + 0.5f);
    EXPECT_FLOAT_EQ(v.arena.max.y, level->transform()->position().y + nav->max.y - 0.5f);
    EXPECT_FALSE(v.obstacles.empty());
    EXPECT_TRUE(v.joystick.shown);
    EXPECT_GT(v.joystick.radius.x, 0);
    EXPECT_NE(v.screenId, 0u);
    EXPECT_FALSE(v.texts().empty());
}

TEST_F(PilotEyesOnTheGame, WhatIsHiddenIsNotSeen) {
    struct Case {
        const char* what;
        bool hideRenderers, hideBar;
        bool seen, healthShown;
    };
    const Case cases[] = {
        {"nothing hidden", false, false, true, true},
        {"its bar hidden", false, true, true, false},
        {"its renderers hidden", true, false, false, false},
        {"its renderers and bar hidden", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::HealthHandler* foe = Opponent();
        ASSERT_NE(foe, nullptr);
        sk::Image* bar = BarOf(*foe);
        ASSERT_NE(bar, nullptr);
        auto renderers = foe->gameObject()->GetComponentsInChildren<sk::MeshRenderer>();
        ASSERT_FALSE(renderers.empty());
        for (sk::MeshRenderer* r : renderers) r->setEnabled(!c.hideRenderers);
        bar->setEnabled(!c.hideBar);
        const PilotView& v = Frames(1);
        const SeenFighter* seen = Find(v, *foe);
        EXPECT_EQ(seen != nullptr, c.seen);
        if (seen) {
            EXPECT_EQ(seen->health >= 0, c.healthShown);
        }
        EXPECT_NE(v.player(), nullptr) << "the others are still there";
        for (sk::MeshRenderer* r : renderers) r->setEnabled(true);
        bar->setEnabled(true);
    }
}

TEST_F(PilotEyesOnTheGame, HealthIsTheBarsDrawnFill) {
    game::HealthHandler* foe = Opponent();
    ASSERT_NE(foe, nullptr);
    sk::Image* bar = BarOf(*foe);
    ASSERT_NE(bar, nullptr);
    // What the bar shows, not what the fighter has: a bar drawn at a quarter reads a quarter.
    bar->fillAmount = 0.25f;
    const SeenFighter* seen = Find(eyes.Look(world), *foe);
    ASSERT_NE(seen, nullptr);
    EXPECT_FLOAT_EQ(seen->health, 0.25f);
}

TEST_F(PilotEyesOnTheGame, AFighterSeenMovingHasAboutTheVelocityItsBodyHas) {
    // Measured from where the body was drawn over the last tenth of a second, it lags the body a
    // little: near, not equal.
    sk::GameObject* player = world.FindWithTag(names::kPlayerTag);
    ASSERT_NE(player, nullptr);
    sk::Rigidbody* pelvis = player->transform()->Find("Pelvis")->gameObject()->GetComponent<sk::Rigidbody>();
    ASSERT_NE(pelvis, nullptr);
    for (int i = 0; i < 30; ++i) {
        if (i == 0)
            for (sk::Rigidbody* part : pelvis->transform()->root()->gameObject()->GetComponentsInChildren<sk::Rigidbody>())
                part->AddForce({6, 4, 0}, sk::ForceMode::VelocityChange);  // a kick, then a coast
        Frames(1);
        const SeenFighter* me = eyes.view().player();
        ASSERT_NE(me, nullptr);
        if (i < 10) continue;
        EXPECT_NEAR(me->velocity.x, pelvis->velocity().x, 0.3f * std::abs(pelvis->velocity().x) + 1);
        EXPECT_NEAR(me->velocity.y, pelvis->velocity().y, 0.3f * std::abs(pelvis->velocity().y) + 1);
    }
}

}  // namespace
}  // namespace host
