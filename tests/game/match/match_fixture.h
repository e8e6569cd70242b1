/*
 * Gives match tests a world that already holds a tournament asset with its shared values, its save
 * event and one colour per entry, plus fakes that are driven by setting flags. MatchWorld builds a
 * roster for twelve entries and three slots in its constructor, but the entries are not drawn
 * until a test asks for it. A listener on the save event raises the saves counter, which tests set
 * to zero before the step they measure.
 */
#pragma once
// A roster made in code as content would make it, and a stand-in fighter that reports through
// the health contract.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/match/knockout_data.h"
#include "tests/game/core/core_fixture.h"

namespace game::testing {

// Only what the referee reads: dead and the player flag.
class FakeFighter : public sk::Component, public IHealthHandler {
    SK_OBJECT(FakeFighter, sk::Component)
public:
    bool dead = false;
    bool player = false;
    void Damage(int32_t, ITarget*) override {}
    // Health follows from the flag, 0 when dead and 100 otherwise. Setting dead does not run the
    // died_ callbacks, so a test that wants them has to invoke them itself.
    int32_t Health() const override { return dead ? 0 : 100; }
    void Health(int32_t) override {}
    int32_t Armor() const override { return 0; }
    void Armor(int32_t) override {}
    bool Dead() const override { return dead; }
    void Dead(bool v) override { dead = v; }
    bool PlayerAi() const override { return player; }
    void PlayerAi(bool v) override { player = v; }
    sk::Transform* GetMyTransform() override { return transform(); }
    sk::CallbackList<>& OnDied() override { return died_; }
    void OnDied(sk::CallbackList<> list) override { died_ = std::move(list); }
    sk::CallbackList<>& OnHit() override { return hit_; }
    void OnHit(sk::CallbackList<> list) override { hit_ = std::move(list); }

private:
    sk::CallbackList<> died_, hit_;
};

// What an arena trigger reads of whatever flies in: the player flag.
class FakeTarget : public sk::Component, public ITarget {
    SK_OBJECT(FakeTarget, sk::Component)
public:
    bool player = false;
    bool Dead() const override { return false; }
    void Dead(bool) override {}
    bool PlayerOrAi() const override { return player; }
    void MyAction(sk::Vector3) override {}
    void HitMe(int32_t, ITarget*) override {}
    sk::Transform* GetMyBodyTarget() override { return transform(); }
};

class MatchWorld : public CoreWorld {
protected:
    MatchWorld() { MakeRoster(12, 3); }

    // Can be called again for another size; the member pointers then refer to the newest roster. A
    // negative materials makes one colour per entry, while other values allow a roster with too
    // few or too many. The running number keeps asset names apart between calls.
    void MakeRoster(int n, int r, int materials = -1) {
        arenaFighters = MakeInt("ArenaFighters" + std::to_string(rosters_), n, n);
        remaining = MakeInt("Remaining" + std::to_string(rosters_), 0);
        save = world->assets().Create<GameEvent>("Save" + std::to_string(rosters_));
        // Connections are collected and not replaced, so a save from an earlier roster still
        // counts towards the same total.
        heardSaves.push_back(save->OnRaise.Add([this] { ++saves; }));
        auto asset = std::make_unique<KnockoutData>();
        asset->setName("Knockout" + std::to_string(rosters_));
        asset->roundEnemiesNumber = r;
        asset->numberOfEnemiesInArena = arenaFighters;
        asset->remainingEnemies = remaining;
        asset->triggerSave = save;
        for (int i = 0; i < (materials < 0 ? n : materials); ++i) {
            auto* m = world->assets().Create<sk::Material>("Colour" + std::to_string(rosters_) + "_" + std::to_string(i));
            // Red rises and green falls by a sixteenth per index, so each colour is distinct:
            // index 3 gives 0.1875 and 0.8125.
            m->color = {i / 16.0f, 1 - i / 16.0f, 0.5f, 1};
            asset->availableMaterials.emplace_back(m);
        }
        // The raw pointer is taken first because the move below hands ownership to the world's
        // assets and leaves the local pointer empty.
        knockout = asset.get();
        world->assets().Add(std::move(asset));
        // Enabling comes last, when the roster has all its references and colours.
        world->assets().EnableAll();
        ++rosters_;
    }

    FakeFighter* Fighter(bool player, const std::string& name = "Fighter") {
        auto* f = world->CreateGameObject(name)->AddComponent<FakeFighter>();
        f->player = player;
        return f;
    }

    KnockoutData* knockout = nullptr;
    IntValue* arenaFighters = nullptr;
    IntValue* remaining = nullptr;
    GameEvent* save = nullptr;
    int saves = 0;
    std::vector<sk::Connection> heardSaves;

private:
    int rosters_ = 0;
};

}  // namespace game::testing
