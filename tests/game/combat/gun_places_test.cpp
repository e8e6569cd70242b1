// Where guns lie: every shipped arena has a gun place within reach of each spawn point, at every
// height a fighter starts at, and no two places on one spot; a gun shot empty brings the next
// one to the free place nearest whoever emptied it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/combat/gun_restocker.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_spawn_system.h"
#include "game/core/game_event.h"
#include "game/match/enemy_spawner.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

// A fighter starting here has a gun within about a second's flight.
constexpr float kReach = 8.0f;
// Closer than this, two places are one: a gun lying on one takes both.
constexpr float kOneSpot = 2.0f;

std::vector<std::string> ShippedArenas() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(testing::ContentRoot() / "templates/arenas"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(GunPlaces, EverySpawnPointHasAGunPlaceWithinReachAndNoTwoPlacesShareASpot) {
    const std::vector<std::string> arenas = ShippedArenas();
    ASSERT_GE(arenas.size(), 8u);
    for (const std::string& arena : arenas) {
        SCOPED_TRACE(arena);
        sk::World world;
        sk::Content content(testing::ContentRoot());
        ASSERT_TRUE(content.Load(world)) << content.errors().front().toString();
        ASSERT_NE(world.Instantiate(world.assets().FindTemplate("arenas/" + arena)), nullptr);
        std::vector<std::pair<std::string, sk::Vector3>> places;
        for (InitializeWeaponToShoot* g : world.FindObjectsOfType<InitializeWeaponToShoot>())
            places.emplace_back(g->gameObject()->name(), g->transform()->position());
        const std::vector<sk::GameObject*> spawns = world.FindGameObjectsWithTag(kSpawnPointTag);
        ASSERT_GE(spawns.size(), 4u);
        ASSERT_FALSE(places.empty());
        for (sk::GameObject* spawn : spawns) {
            const sk::Vector3 at = spawn->transform()->position();
            float nearest = 1e9f;
            for (const auto& [name, p] : places) nearest = std::min(nearest, glm::distance(at, p));
            EXPECT_LE(nearest, kReach) << spawn->name() << " at (" << at.x << ", " << at.y << ")";
        }
        for (size_t i = 0; i < places.size(); ++i)
            for (size_t j = i + 1; j < places.size(); ++j)
                EXPECT_GE(glm::distance(places[i].second, places[j].second), kOneSpot)
                    << places[i].first << " and " << places[j].first;
    }
}

class Restocking : public testing::ShippedGame {
protected:
    // Guns lying in the arena, neither held nor shot empty.
    std::vector<sk::Vector3> Lying() const {
        std::vector<sk::Vector3> out;
        for (InitializeWeaponToShoot* g : world->FindObjectsOfType<InitializeWeaponToShoot>())
            if (!g->weaponAttached() && !g->usedUp()) out.push_back(g->transform()->position());
        return out;
    }
    static int At(const std::vector<sk::Vector3>& guns, sk::Vector3 place) {
        return static_cast<int>(std::count_if(guns.begin(), guns.end(),
                                              [&](sk::Vector3 g) { return glm::distance(g, place) < 0.01f; }));
    }
};

TEST_F(Restocking, AnEmptiedGunBringsOneToTheFreePlaceNearestItsHolderOrOntoTheMeshWhenNoneIsFree) {
    Run();
    world->RunFrames(2);
    auto* spawner = world->FindObjectOfType<WeaponSpawnSystem>();
    auto* restocker = world->FindObjectOfType<GunRestocker>();
    ASSERT_TRUE(spawner && restocker);
    const std::vector<sk::Vector3> places = spawner->gunPlaces();
    ASSERT_GE(places.size(), 3u);
    GameEvent* emptied = world->assets().Find<GameEvent>("OnWeaponDepletedAt");
    ASSERT_NE(emptied, nullptr);
    sk::Vector3 where;
    EXPECT_FALSE(restocker->NearestFreePlace(places[0], where)) << "every place has its gun";

    // Two places emptied (their guns taken away); a gun emptied beside the first comes back
    // there, not to the other free one.
    for (int k : {0, 1})
        for (InitializeWeaponToShoot* g : world->FindObjectsOfType<InitializeWeaponToShoot>())
            if (glm::distance(g->transform()->position(), places[k]) < 0.01f) world->Destroy(g->gameObject());
    world->RunFrames(1);
    ASSERT_EQ(At(Lying(), places[0]), 0);
    const sk::Vector3 beside = places[0] + sk::Vector3(0.5f, 1.0f, 0);
    ASSERT_LT(glm::distance(beside, places[0]), glm::distance(beside, places[1]));
    emptied->Raise(beside);
    world->RunFrames(1);
    EXPECT_EQ(At(Lying(), places[0]), 1);
    EXPECT_EQ(At(Lying(), places[1]), 0);
    // The same spot again: the first place is taken now, so the other.
    emptied->Raise(beside);
    world->RunFrames(1);
    EXPECT_EQ(At(Lying(), places[0]), 1);
    EXPECT_EQ(At(Lying(), places[1]), 1);

    // All taken: one more gun all the same, on the mesh.
    const size_t before = Lying().size();
    emptied->Raise(beside);
    world->RunFrames(1);
    EXPECT_EQ(Lying().size(), before + 1);
}

}  // namespace
}  // namespace game
