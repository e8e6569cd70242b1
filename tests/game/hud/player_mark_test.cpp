// The player's mark on the shipped game at 540 x 960: "YOU" over the player's fighter in every
// arena, on screen and under no other control; a health bar no opponent's matches; the bars of
// fighters knocked out go.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/health_handler.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/combat/weapon_settings.h"
#include "game/hud/ammo_display.h"
#include "game/hud/add_health_bar.h"
#include "game/hud/gun_pointer.h"
#include "game/host/player_watch.h"
#include "engine/ui/text.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

// A rectangle on the screen, in pixels from the bottom-left corner.
struct Box {
    sk::Vector2 min{1e9f}, max{-1e9f};
    void Add(sk::Vector2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool Overlaps(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
    bool Inside(const Box& o) const { return min.x >= o.min.x && min.y >= o.min.y && max.x <= o.max.x && max.y <= o.max.y; }
    std::string Text() const {
        return "(" + std::to_string(int(min.x)) + ", " + std::to_string(int(min.y)) + ")-(" + std::to_string(int(max.x)) +
               ", " + std::to_string(int(max.y)) + ")";
    }
};

class PlayerMark : public ShippedServices {
protected:
    void SetUp() override { InstallScreen(); }
    // A phone's screen, laid out as the game draws it.
    void InstallScreen() {
        world->MakeCurrent();
        sk::RenderSystem::Install(*world)->setScreenSize(540, 960);
        sk::UiSystem::Install(*world);
    }
    // A new launch on the same data folder, on the same screen.
    void Relaunch() {
        RestartWorld();
        InstallScreen();
        Run();
    }
    // A round of the arena the level leads to, two seconds in (the opponents are in).
    void PlayRoundAtLevel(int level) {
        Relaunch();
        if (Shown("ConsentScreen/Windows/FirstWindow")) Press("ConsentScreen/Windows/FirstWindow/Panel/Play");
        Asset<IntValue>("PlayerLevel")->MyValue(level);
        Asset<IntValue>("Onboarding")->MyValue(level == 0 ? 0 : 1);
        Asset<GameEvent>("OnSaveRequested")->Raise();
        world->scenes().LoadScene(0);
        world->RunFrames(3);
        Asset<BoolValue>("GameStarted")->MyValue(true);
        Asset<GameEvent>("OnGameStarted")->Raise();
        world->RunSeconds(2.0f);
    }
    // The start screen of the level's arena, as a new launch shows it (nothing touched yet).
    void ShowStartScreenAtLevel(int level) {
        Relaunch();
        if (Shown("ConsentScreen/Windows/FirstWindow")) Press("ConsentScreen/Windows/FirstWindow/Panel/Play");
        Asset<IntValue>("PlayerLevel")->MyValue(level);
        Asset<IntValue>("Onboarding")->MyValue(level == 0 ? 0 : 1);
        Asset<GameEvent>("OnSaveRequested")->Raise();
        world->scenes().LoadScene(0);
        world->RunFrames(3);
    }
    // As the spawner places the player: the root carries the whole ragdoll there.
    void MovePlayerTo(const sk::Vector3& place) {
        At("Player")->transform()->setPosition(place);
        for (sk::Rigidbody* part : At("Player")->GetComponentsInChildren<sk::Rigidbody>()) part->setVelocity(sk::Vector3(0));
    }
    // Where the player's fighter is drawn: the box around every piece of it on the screen.
    Box ScreenBoxOfPlayer() {
        Box box;
        sk::Camera* camera = sk::Camera::main();
        for (sk::MeshRenderer* r : At("Player")->GetComponentsInChildren<sk::MeshRenderer>()) {
            const sk::Matrix4 m = r->meshToWorld();
            for (int corner = 0; corner < 8; ++corner) {
                const sk::Vector3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
                const sk::Vector3 s = camera->WorldToScreenPoint(sk::Vector3(m * sk::Vector4(local, 1)));
                box.Add({s.x, s.y});
            }
        }
        return box;
    }
    // How tall a fighter stands on the screen: from its helmet's top to its feet, in pixels.
    float DrawnHeight(sk::GameObject* fighter) {
        Box box;
        sk::Camera* camera = sk::Camera::main();
        for (const char* part : {"Pelvis/Chest/Head/Helmet", "Pelvis/LeftThigh/LeftShin", "Pelvis/RightThigh/RightShin"}) {
            sk::Transform* t = fighter->transform()->Find(part);
            if (!t || !t->gameObject()->GetComponent<sk::MeshRenderer>()) return 0;
            const sk::Matrix4 m = t->gameObject()->GetComponent<sk::MeshRenderer>()->meshToWorld();
            for (int corner = 0; corner < 8; ++corner) {
                const sk::Vector3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
                const sk::Vector3 s = camera->WorldToScreenPoint(sk::Vector3(m * sk::Vector4(local, 1)));
                box.Add({s.x, s.y});
            }
        }
        return box.max.y - box.min.y;
    }
    Box ScreenBoxOf(const std::string& path) {
        sk::Vector3 c[4];
        At(path)->GetComponent<sk::RectTransform>()->GetWorldCorners(c);
        Box box;
        for (const sk::Vector3& p : c) box.Add({p.x, p.y});
        return box;
    }
    sk::Vector2 CentreOf(const std::string& path) {
        sk::Vector3 c[4];
        At(path)->GetComponent<sk::RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
};

TEST_F(PlayerMark, YouIsOverThePlayersFighterOnScreenAndUncoveredInEveryArena) {
    const char* const others[] = {"Canvas/AutoShoot",      "Canvas/JoystickArea/Background", "Canvas/PauseButton",
                                  "Canvas/Settings/Open",  "Canvas/TopBar/CoinsPill",        "Canvas/TopBar/Level",
                                  "SocialScreen/ShareButton"};
    for (int level = 0; level < 8; ++level) {
        SCOPED_TRACE("player level " + std::to_string(level));
        PlayRoundAtLevel(level);
        ASSERT_TRUE(Shown("Canvas/PlayerMark/Label"));
        const sk::Vector2 mark = CentreOf("Canvas/PlayerMark/Label");
        // Whole on the screen (half the pill is 31 px wide at 540 x 960).
        EXPECT_TRUE(mark.x > 31 && mark.x < 509 && mark.y > 40 && mark.y < 920) << mark.x << ", " << mark.y;
        // Right over the fighter: above its body, at most a fighter's height or two up (at the
        // screen's side, slid in by no more than the pill's width).
        const sk::Vector3 body = sk::Camera::main()->WorldToScreenPoint(At("Player/Pelvis")->transform()->position());
        EXPECT_NEAR(mark.x, body.x, 40.0f);
        EXPECT_GT(mark.y, body.y);
        EXPECT_LT(mark.y - body.y, 160.0f);
        for (const char* other : others) {
            if (!Shown(other)) continue;
            EXPECT_FALSE(At(other)->GetComponent<sk::RectTransform>()->ContainsScreenPoint(mark)) << other << " covers it";
        }
    }
}

// Before the first touch the start screen's cards, buttons and words sit over the arena: the
// player's fighter and its mark stay clear of every one of them, wherever the fighter starts,
// in every arena.
TEST_F(PlayerMark, OnTheStartScreenTheFighterAndYouAreClearOfTheCardsFromEverySpawnPoint) {
    const char* const startScreen[] = {
        "Canvas/Upgrades/Damage",   "Canvas/Upgrades/Health",          "Canvas/Upgrades/Income",
        "Canvas/StartButtons/Shop", "Canvas/StartButtons/Weapons",     "Canvas/StartPrompt/Label",
        "Canvas/AutoShoot",         "Canvas/JoystickArea/Background",  "Canvas/PauseButton",
        "Canvas/Settings/Open",     "Canvas/TopBar/CoinsPill",         "Canvas/TopBar/Level",
        "SocialScreen/ShareButton", "ConsentScreen/SettingsButton"};
    const Box screen{{0, 0}, {540, 960}};
    for (int level = 0; level < 8; ++level) {
        ShowStartScreenAtLevel(level);
        ASSERT_TRUE(Shown("Canvas/Upgrades/Damage")) << "level " << level;
        const std::vector<sk::GameObject*> spawns = world->FindGameObjectsWithTag("SpawnPoint");
        ASSERT_GE(spawns.size(), 4u);
        for (sk::GameObject* spawn : spawns) {
            const sk::Vector3 place = spawn->transform()->position();
            SCOPED_TRACE("level " + std::to_string(level) + ", " + spawn->name() + " at (" +
                         std::to_string(place.x) + ", " + std::to_string(place.y) + ")");
            MovePlayerTo(place);
            world->RunSeconds(1.5f);  // the camera settles
            ASSERT_TRUE(Shown("Canvas/PlayerMark/Label"));
            const Box fighter = ScreenBoxOfPlayer();
            Box mark = ScreenBoxOf("Canvas/PlayerMark/Edge");
            for (const sk::Vector2 p : {ScreenBoxOf("Canvas/PlayerMark/Point").min, ScreenBoxOf("Canvas/PlayerMark/Point").max})
                mark.Add(p);
            EXPECT_TRUE(fighter.Inside(screen)) << "fighter " << fighter.Text();
            EXPECT_TRUE(mark.Inside(screen)) << "mark " << mark.Text();
            for (const char* control : startScreen) {
                if (!Shown(control)) continue;
                const Box over = ScreenBoxOf(control);
                EXPECT_FALSE(over.Overlaps(fighter)) << control << " " << over.Text() << " covers the fighter " << fighter.Text();
                EXPECT_FALSE(over.Overlaps(mark)) << control << " " << over.Text() << " covers the mark " << mark.Text();
            }
        }
    }
}

// However wide the fight, the camera comes no farther than a fighter reads on a phone: at its
// farthest view a standing fighter is at least 60 px tall on a 540 x 960 screen (1/16 of its
// height), in every arena.
TEST_F(PlayerMark, AtTheFarthestViewAStandingFighterIsAtLeastSixtyPixelsTall) {
    for (int level = 0; level < 8; ++level) {
        SCOPED_TRACE("player level " + std::to_string(level));
        ShowStartScreenAtLevel(level);
        auto* follower = sk::Camera::main()->GetComponent<sk::CameraGroupFollower>();
        follower->minDistance = follower->maxDistance;
        world->RunSeconds(2.0f);
        ASSERT_NEAR(-sk::Camera::main()->transform()->position().z, follower->maxDistance, 0.01f);
        EXPECT_GE(DrawnHeight(At("Player")), 60.0f);
    }
}

TEST_F(PlayerMark, ThePlayersBarIsAColourNoOpponentsIsAndBarsOfTheKnockedOutGo) {
    PlayRoundAtLevel(2);
    auto* bars = At("Canvas/HealthBars")->GetComponent<AddHealthBar>();
    ASSERT_EQ(bars->bars().size(), 4u);
    const auto fillOf = [](sk::GameObject* bar) { return bar->transform()->Find("Fill")->gameObject()->GetComponent<sk::Image>()->color; };
    const sk::Color player = At("Player/Pelvis/Chest/Head/Mark")->GetComponent<sk::MeshRenderer>()->drawnMaterial()->color;
    int players = 0;
    for (const auto& bar : bars->bars()) players += fillOf(bar.get()) == player;
    EXPECT_EQ(players, 1) << "the player's colour is the player's alone";

    HealthHandler* opponent = nullptr;
    for (HealthHandler* h : world->FindObjectsOfType<HealthHandler>())
        if (!h->playerOrAI) opponent = h;
    ASSERT_NE(opponent, nullptr);
    opponent->Damage(100000, nullptr);
    world->RunFrames(2);
    int shown = 0;
    for (const auto& bar : bars->bars()) shown += bar->activeInHierarchy();
    EXPECT_EQ(shown, 3);
}

// The onboarding teaches the loop: unarmed, an arrow beside the fighter points at the nearest
// free gun and the hint says to fetch it; armed, the arrow goes and the hint says to fight.
TEST_F(PlayerMark, UnarmedTheArrowPointsAtTheNearestGunAndTheHintSaysToFetchIt) {
    PlayRoundAtLevel(0);
    auto* pointer = At("Canvas/GunArrow")->GetComponent<GunPointer>();
    ASSERT_NE(pointer, nullptr);
    ASSERT_TRUE(Shown("Canvas/OnboardingHint"));
    auto* hint = At("Canvas/OnboardingHint")->GetComponent<sk::Text>();
    EXPECT_EQ(hint->text, pointer->unarmedHint);
    ASSERT_TRUE(Shown("Canvas/GunArrow/Arrow"));
    sk::GameObject* gun = pointer->nearestFreeGun();
    ASSERT_NE(gun, nullptr);
    // Within a fighter's reach or two of the start: the player is armed at the first push.
    EXPECT_LT(glm::length(gun->transform()->position() - At("Player/Pelvis")->transform()->position()), 3.0f);
    sk::Camera* camera = sk::Camera::main();
    const sk::Vector3 from = camera->WorldToScreenPoint(At("Player/Pelvis")->transform()->position());
    const sk::Vector3 to = camera->WorldToScreenPoint(gun->transform()->position());
    const sk::Vector2 arrow = CentreOf("Canvas/GunArrow/Arrow");
    const sk::Vector2 toGun = glm::normalize(sk::Vector2(to.x - from.x, to.y - from.y));
    const sk::Vector2 toArrow = glm::normalize(arrow - sk::Vector2(from.x, from.y));
    EXPECT_GT(glm::dot(toGun, toArrow), 0.99f) << "the arrow stands on the way to the gun";
    EXPECT_LT(glm::length(arrow - sk::Vector2(from.x, from.y)), glm::length(sk::Vector2(to.x - from.x, to.y - from.y)))
        << "short of the gun, never over it";

    At("Player/Pelvis/Chest/WeaponCatcher")->GetComponent<WeaponAttachHandler>()->SetWeaponToAttachmentPoint(gun);
    world->RunFrames(2);
    EXPECT_FALSE(Shown("Canvas/GunArrow/Arrow"));
    EXPECT_EQ(hint->text, pointer->armedHint);
}

// The simulator's watch on the player: the time its fighter is off the screen, and the longest
// stretch its hand is empty while a gun lies free (which an armed hand ends).
TEST_F(PlayerMark, ThePlayerWatchTimesTheFighterOffScreenAndUnarmedBesideAFreeGun) {
    PlayRoundAtLevel(2);
    auto* hand = At("Player/Pelvis/Chest/WeaponCatcher")->GetComponent<WeaponAttachHandler>();
    sk::GameObject* gun = At("Canvas/GunArrow")->GetComponent<GunPointer>()->nearestFreeGun();
    ASSERT_NE(gun, nullptr);
    ASSERT_FALSE(hand->weaponAttached());
    host::PlayerWatch watch;
    const auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world->RunFrames(1);
            watch.Sample(*world, 1.0 / 60);
        }
    };
    play(30);
    EXPECT_EQ(watch.offScreenSeconds(), 0) << "the camera keeps the player's fighter in view";
    EXPECT_NEAR(watch.longestUnarmedBesideGun(), 0.5, 1e-6);

    hand->SetWeaponToAttachmentPoint(gun);
    play(30);
    EXPECT_NEAR(watch.longestUnarmedBesideGun(), 0.5, 1e-6) << "armed, the stretch ends";

    // The camera turned away from the fight.
    sk::Camera* camera = sk::Camera::main();
    camera->GetComponent<sk::CameraGroupFollower>()->setEnabled(false);
    camera->transform()->setPosition(camera->transform()->position() + sk::Vector3(500, 0, 0));
    play(30);
    EXPECT_NEAR(watch.offScreenSeconds(), 0.5, 1e-6);
}

// The player's clip on the HUD: the gun's name and rounds left while held, counting down with
// each shot; a word on pickup and another when it runs dry and the hand is free again.
TEST_F(PlayerMark, TheHeldGunsClipCountsDownWithCuesOnPickupAndOnEmpty) {
    PlayRoundAtLevel(0);
    auto* ammo = At("Canvas/Ammo")->GetComponent<AmmoDisplay>();
    ASSERT_NE(ammo, nullptr);
    EXPECT_FALSE(Shown("Canvas/Ammo/Clip"));
    sk::GameObject* gun = At("Canvas/GunArrow")->GetComponent<GunPointer>()->nearestFreeGun();
    ASSERT_NE(gun, nullptr);
    auto* hand = At("Player/Pelvis/Chest/WeaponCatcher")->GetComponent<WeaponAttachHandler>();
    hand->SetWeaponToAttachmentPoint(gun);
    world->RunFrames(2);
    ASSERT_TRUE(Shown("Canvas/Ammo/Clip"));
    auto* settings = gun->GetComponentInChildren<InitializeWeaponToShoot>(true)->weaponConfigurationSettings.get();
    ASSERT_NE(settings, nullptr);
    const std::string name = settings->displayName;
    const int clip = settings->clipSize;
    EXPECT_EQ(ammo->clip->text, name + "  " + std::to_string(clip) + " / " + std::to_string(clip));
    EXPECT_EQ(ammo->cue->text, name + "!");
    EXPECT_GT(ammo->cue->color.a, 0.5f);

    auto* shooter = gun->GetComponentInChildren<BulletShootHandler>(true);
    shooter->ShootBullet();
    world->RunFrames(1);
    EXPECT_EQ(ammo->clip->text, name + "  " + std::to_string(clip - 1) + " / " + std::to_string(clip));
    for (int i = 1; i < clip; ++i) shooter->ShootBullet();
    world->RunFrames(2);
    EXPECT_FALSE(hand->weaponAttached());
    EXPECT_FALSE(Shown("Canvas/Ammo/Clip"));
    EXPECT_EQ(ammo->cue->text, ammo->emptyText);
    world->RunSeconds(2.0f);
    EXPECT_EQ(ammo->cue->color.a, 0) << "the word fades";
}

}  // namespace
}  // namespace game::testing
