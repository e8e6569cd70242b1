// Every shipped arena lets each fighter reach every gun and every other fighter: from each spawn
// point an opponent's navigation agent (placed at the fighter's neck, as the brain places it) has
// a path, links included, to each gun place and each other spawn point. An island in the mesh
// leaves an opponent unarmed where it spawned and the round without an end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_spawn_system.h"
#include "game/core/value_assets.h"
#include "game/match/enemy_spawner.h"

namespace game::testing {
namespace {

std::filesystem::path contentRoot() {
    const char* root = std::getenv("SKYKNOCK_CONTENT");
    return root ? root : "content";
}

std::vector<std::string> shippedArenas() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(contentRoot() / "templates/arenas"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Place {
    std::string name;
    sk::Vector3 at;
};

std::string Describe(const Place& p) {
    return p.name + " (" + std::to_string(p.at.x) + ", " + std::to_string(p.at.y) + ")";
}

TEST(ArenaReach, EverySpawnPointReachesEveryGunAndEveryOtherSpawnPoint) {
    const std::vector<std::string> arenas = shippedArenas();
    ASSERT_GE(arenas.size(), 1u);
    for (const std::string& arena : arenas) {
        SCOPED_TRACE(arena);
        sk::World world;
        sk::Content content(contentRoot());
        ASSERT_TRUE(content.Load(world)) << content.errors().front().toString();
        // Where an opponent's agent starts above its spawn point: the fighter's neck.
        sk::GameObject* probe = world.Instantiate(world.assets().FindTemplate("fighters/Fighter"), sk::Vector3(0),
                                                  sk::Quaternion(1, 0, 0, 0));
        ASSERT_NE(probe, nullptr);
        sk::Transform* neckPoint = probe->transform()->Find("Pelvis/Chest/NeckPoint");
        ASSERT_NE(neckPoint, nullptr);
        const sk::Vector3 neck = neckPoint->position();
        world.Destroy(probe);

        sk::GameObject* root = world.Instantiate(world.assets().FindTemplate("arenas/" + arena));
        ASSERT_NE(root, nullptr);
        sk::NavMesh& nav = sk::NavMesh::Of(world);
        ASSERT_TRUE(nav.built());

        std::vector<Place> spawns, guns;
        for (sk::GameObject* p : world.FindGameObjectsWithTag(kSpawnPointTag))
            spawns.push_back({p->name(), p->transform()->position() + neck});
        for (InitializeWeaponToShoot* g : world.FindObjectsOfType<InitializeWeaponToShoot>())
            guns.push_back({g->gameObject()->name(), g->transform()->position()});
        ASSERT_GE(spawns.size(), 4u);  // the player and a round's three opponents
        ASSERT_GE(guns.size(), 1u);

        for (const Place& from : spawns) {
            for (const Place& gun : guns)
                EXPECT_TRUE(nav.Reachable(from.at, gun.at)) << Describe(from) << " cannot reach " << Describe(gun);
            for (const Place& other : spawns) {
                if (&other == &from) continue;
                EXPECT_TRUE(nav.Reachable(from.at, other.at)) << Describe(from) << " cannot reach " << Describe(other);
            }
        }
    }
}

// The gun that each emptied gun brings into the arena lands on the mesh, where every fighter can
// come and take it. A draw far below the floor used to put it at the world origin: inside the pit's
// pillar in Arena04, on the floor's surface or at a pillar's foot elsewhere. Unarmed opponents and
// the player all went for it as the nearest gun and stood by it for the rest of the round.
TEST(ArenaReach, EveryGunDroppedIntoTheArenaLiesOnTheMeshWithinEveryFightersReach) {
    for (const std::string& arena : shippedArenas()) {
        SCOPED_TRACE(arena);
        sk::World world;
        sk::Content content(contentRoot());
        ASSERT_TRUE(content.Load(world)) << content.errors().front().toString();
        world.random().InitState(7);
        ASSERT_NE(world.Instantiate(world.assets().FindTemplate("arenas/" + arena)), nullptr);
        sk::NavMesh& nav = sk::NavMesh::Of(world);
        ASSERT_TRUE(nav.built());
        std::vector<sk::Vector3> spawns;
        for (sk::GameObject* p : world.FindGameObjectsWithTag(kSpawnPointTag)) spawns.push_back(p->transform()->position());
        ASSERT_GE(spawns.size(), 4u);
        auto* onboarding = world.assets().Find<IntValue>("Onboarding");
        ASSERT_NE(onboarding, nullptr);
        sk::GameObject* host = world.CreateGameObject("Spawner");
        auto* spawner = host->AddComponent<WeaponSpawnSystem>();
        spawner->weaponList = world.assets().Find<WeaponList>("WeaponList");
        spawner->onboarding = onboarding;
        // Around the arena's centre once onboarding is done; during onboarding, around the player.
        sk::GameObject* player = world.CreateGameObject("Player");
        player->setTag("Player");
        player->transform()->setPosition(spawns.front() + sk::Vector3(0, 1, 0));
        int offMesh = 0, outOfReach = 0;
        for (int draw = 0; draw < 240; ++draw) {
            onboarding->Value = draw % 4 == 0 ? 0 : 1;
            const sk::Vector3 at = spawner->NavMeshSamplePoint();
            sk::NavMeshHit hit;
            if (!nav.Sample(at, hit, 0.05f, sk::AllAreas::Mask)) {
                if (++offMesh <= 3) ADD_FAILURE() << "a gun off the mesh at (" << at.x << ", " << at.y << ")";
                continue;
            }
            for (const sk::Vector3& from : spawns)
                if (!nav.Reachable(from + sk::Vector3(0, 1, 0), at) && ++outOfReach <= 3)
                    ADD_FAILURE() << "a gun at (" << at.x << ", " << at.y << ") out of reach from (" << from.x << ", "
                                  << from.y << ")";
        }
        EXPECT_EQ(offMesh, 0);
        EXPECT_EQ(outOfReach, 0);
    }
}

}  // namespace
}  // namespace game::testing
