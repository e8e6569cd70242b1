/*
 * Builds the fights that the combat tests run: it loads the content into a world, places the
 * arena, keeps the round from starting, and then spawns, aims and arms fighters. Order matters
 * here: SetUp leaves GameStarted false, Spawn adds the provider and input that Face and Fire
 * depend on, and StartRound raises the flag. A shot goes from Fire, which reads the target from
 * the provider and the gun from the attach handler, on to OnInputUPHandler.
 */
#include "tests/game/combat/combat_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "game/combat/abilities_reader.h"
#include "game/core/curve_reader.h"

namespace game::testing {

SK_REFLECT(TestTargetProvider) {}
SK_REFLECT(TestShooterInput) {}

void TestShooterInput::Fire() {
    // Searched from the root, so the provider is found wherever on the fighter it sits.
    auto* provider = transform()->root()->gameObject()->GetComponentInChildren<ITargetProvider>();
    ITarget* target = provider ? provider->GetTarget() : nullptr;
    auto* attach = GetComponentInChildren<WeaponAttachHandler>();
    sk::GameObject* gun = attach ? attach->heldWeapon() : nullptr;
    if (gun && target && target->GetMyBodyTarget()) {
        // The muzzle lies on the gun's forward axis, so turning the gun about its grip aims it.
        sk::Vector3 to = target->GetMyBodyTarget()->position() - gun->transform()->position();
        to.z = 0;
        // A target right on the grip gives a length of 0, which normalize cannot turn into a
        // direction; the gun then keeps its rotation.
        if (glm::length(to) > 1e-4f) gun->transform()->setRotation(sk::LookRotation(glm::normalize(to), {0, 0, 1}));
    }
    // Reached without a gun or target too, so a test can check that the gun itself refuses the
    // shot.
    OnInputUPHandler();
}

void TestShooterInput::Update() {
    // The rate is -1 until a gun sets one, so automatic fire waits for a gun; nextShot_ starts at
    // 0, which lets the first shot go at once.
    if (!autoFire || firerate <= 0 || sk::Time::time() < nextShot_) return;
    nextShot_ = sk::Time::time() + firerate;
    Fire();
}

void CombatFixture::SetUp() {
    const char* root = std::getenv("SKYKNOCK_CONTENT");
    content = std::make_unique<sk::Content>(root ? root : "content");
    // A fatal failure in SetUp keeps the test body from running, so tests may use the world and
    // gameStarted unchecked.
    ASSERT_TRUE(content->Load(world)) << content->errors().front().toString();
    sk::GameObject* arena = world.Instantiate(world.assets().FindTemplate("arenas/Arena01"));
    ASSERT_NE(arena, nullptr);
    // The onboarding's guns lie beside the floor's starting places, where these fights stand
    // their fighters and hand out guns of their own.
    for (const char* gun : {"GunPlaces/Gun5", "GunPlaces/Gun6"})
        if (sk::Transform* t = arena->transform()->Find(gun)) t->gameObject()->SetActive(false);
    gameStarted = world.assets().Find<BoolValue>("GameStarted");
    ASSERT_NE(gameStarted, nullptr);
    gameStarted->Value = false;
}

sk::GameObject* CombatFixture::Spawn(sk::Vector3 at, bool player) {
    sk::GameObject* f = world.Instantiate(world.assets().FindTemplate("fighters/Fighter"), at, sk::Quaternion(1, 0, 0, 0));
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    if (player) {
        // Three components each keep their own player flag; setting fewer would leave a fighter
        // that is the player for some rules and an opponent for others.
        f->GetComponent<HealthHandler>()->playerOrAI = true;
        f->GetComponent<TargetHitDetector>()->playerOrAi = true;
        f->GetComponentInChildren<WeaponAttachHandler>()->playerAi = true;
    }
    // As the game scene's player has: start health and bonus from the upgrade curves.
    auto* reader = f->AddComponent<AbilitiesReader>();
    reader->Damage = world.assets().Find<CurveReader>("DamageReader");
    reader->Health = world.assets().Find<CurveReader>("HealthReader");
    reader->Money = world.assets().Find<CurveReader>("MoneyReader");
    f->AddComponent<TestTargetProvider>();
    f->AddComponent<TestShooterInput>();
    return f;
}

void CombatFixture::Face(sk::GameObject* shooter, sk::GameObject* target) {
    shooter->GetComponent<TestTargetProvider>()->target = Target(target);
}

void CombatFixture::StartRound() {
    gameStarted->MyValue(true);
    // Gives the fighters time to notice the flag; tests expect announced() to be true as soon as
    // this returns.
    world.RunSeconds(0.5f);
}

sk::GameObject* CombatFixture::Arm(sk::GameObject* fighter, const std::string& gunTemplate) {
    sk::GameObject* gun = world.Instantiate(world.assets().FindTemplate(gunTemplate));
    EXPECT_NE(gun, nullptr);
    // The new gun spends one frame in the world before the handler takes it.
    world.RunFrames(1);
    fighter->GetComponentInChildren<WeaponAttachHandler>()->SetWeaponToAttachmentPoint(gun);
    return gun;
}

}  // namespace game::testing
