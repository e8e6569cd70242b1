// 13 shipped fighters in the shipped arena with 200 bullets in flight: one frame of our game
// (physics, contacts, bullets' hits and removal, new shots to keep 200 flying) against bare
// Bullet stepping the same bodies, joints and bullets and replacing its spent bullets itself.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "bench/shipped_boot.h"
#include "tests/support/allocations/allocation_count.h"
#include "engine/core/content.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/host/content_names.h"
#include "game/combat/bullet_initializer.h"
#include "game/combat/bullet_pool.h"
#include "game/combat/health_handler.h"
#include "game/core/value_assets.h"

namespace combat_bench {

using sk::Vector3;

// Also the modulus in ShotNumber, so the chests given to it must hold at least this many points.
constexpr int kFighters = 13;
constexpr int kBullets = 200;
constexpr float kStep = 0.02f;
// At kStep this is 1 unit a step, twenty times the radius of the bare scene's bullet.
constexpr float kBulletSpeed = 50;

// Benchmark-only places: the floor, both low ledges, the middle block and the high ledges.
const Vector3 kSpawnPoints[kFighters] = {{-12, 0.05f, 0}, {-9, 0.05f, 0}, {-4, 0.05f, 0},   {4, 0.05f, 0},
                                         {9, 0.05f, 0},   {12, 0.05f, 0}, {-9.5f, 7.45f, 0}, {-7.5f, 7.45f, 0},
                                         {8.5f, 7.45f, 0}, {0, 13.45f, 0}, {-8, 20.45f, 0},  {8, 20.45f, 0},
                                         {-1.5f, 13.45f, 0}};

// Where shot number n starts and where it flies: from one fighter's chest toward another's.
struct Shot {
    Vector3 from, velocity;
};
// Depends on nothing but n and the chests, so two scenes with the same chests fire the same
// sequence. Shot 0 goes from fighter 0 to 3, shot 2 from 2 to 17 % 13 = 4; the pairs repeat after
// 13 shots.
Shot ShotNumber(uint64_t n, const std::vector<Vector3>& chests) {
    const size_t a = n % kFighters, b = (n * 7 + 3) % kFighters;
    // For n = 6 both a and b are 6, so the shot goes to 7; a fighter aiming at itself would leave
    // a zero vector to normalize.
    const size_t to = b == a ? (a + 1) % kFighters : b;
    Vector3 d = chests[to] - chests[a];
    // Flattened before normalizing, so the shot stays in the plane of play and still has the full
    // speed.
    d.z = 0;
    d = glm::normalize(d);
    return {chests[a] + d * 0.8f, d * kBulletSpeed};
}

// The constructor builds and settles the fight, then Frame tops up the bullets and steps. The
// chests are read once, so later shots keep their paths even when the fighters move. The content
// is declared after the world and is therefore destroyed before it.
struct GameScene {
    sk::World world;
    std::unique_ptr<sk::Content> content;
    const sk::GameObject* bulletTemplate = nullptr;
    std::vector<Vector3> chests;
    std::vector<sk::Transform*> chestTransforms;
    // Shots fired since construction, and also the number of the next one.
    uint64_t shots = 0;
    // The shots in flight, as the harness keeps count; a gun keeps no such list.
    std::vector<sk::Ref<game::BulletInitializer>> flying;

    GameScene() {
        content = sk::bench::BootShipped(world, {.firstScene = false});
        // The boot leaves out the first scene, so the arena is placed here by hand.
        world.Instantiate(world.assets().FindTemplate(host::names::kFirstArena));
        world.assets().Find<game::BoolValue>(host::names::kGameStarted)->Value = true;
        for (const Vector3& at : kSpawnPoints) {
            sk::GameObject* f = world.Instantiate(world.assets().FindTemplate("fighters/Fighter"), at, {1, 0, 0, 0});
            f->GetComponent<game::HealthHandler>()->INDESTRUCTABLE = true;  // a steady scene to measure
            chestTransforms.push_back(f->transform()->Find(host::names::kFighterChest));
        }
        bulletTemplate = world.assets().FindTemplate(host::names::kBulletTemplate);
        // Half a second of game time lets the fighters settle before their chests are read as
        // aiming points; Refill needs those points.
        world.RunFrames(25, kStep);
        for (sk::Transform* t : chestTransforms) chests.push_back(t->position());
        Refill();
        // No bullets are added during these frames, so the count may have dropped when they end;
        // the next Frame fills it up.
        world.RunFrames(10, kStep);
    }

    // Drops spent bullets from the list before counting, so the call changes state. A pooled
    // bullet can outlive its flight, which is why a reference that is still set is not enough; the
    // null test must come first.
    int Live() {
        std::erase_if(flying, [](const sk::Ref<game::BulletInitializer>& b) { return !b || b->usedUp() || !b->inFlight(); });
        return static_cast<int>(flying.size());
    }

    // As guns do: a bullet from the pool (a template copy until spent ones come back), its
    // damage and velocity set.
    void Refill() {
        game::BulletPool* pool = game::BulletPool::Of(world);
        // Live is asked once, and each pass adds one bullet: with 180 still flying, 20 are fired.
        for (int live = Live(); live < kBullets; ++live) {
            const Shot s = ShotNumber(shots++, chests);
            game::BulletInitializer* init = pool->Take(bulletTemplate, s.from, {1, 0, 0, 0});
            init->bulletDamage = 5;
            init->bulletPower = 5;
            init->bulletRigid->setVelocity(s.velocity);
            flying.emplace_back(init);
        }
    }

    // Refilling comes before the step, so each step starts with kBullets in flight.
    void Frame() {
        Refill();
        world.Step(kStep);
    }
};

// The same bodies as the game scene, read from it: shapes, masses, freezes, joints, hover
// forces; and bullets as CCD spheres that are replaced once they touch anything.
struct BareScene {
    // Members are destroyed in reverse order, so the order here matters: the world goes before the
    // parts it was built on, and the bodies go before their shapes.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<std::pair<btRigidBody*, btVector3>> hover;
    // One shape shared by the bullets; it is declared ahead of them so that it outlives their
    // bodies.
    std::unique_ptr<btSphereShape> bulletShape = std::make_unique<btSphereShape>(0.05f);
    struct Flying {
        std::unique_ptr<btRigidBody> body;
        float age = 0;
    };
    std::vector<Flying> bullets;
    // Frame fires until this many are flying; 0 gives a scene without bullets.
    int target = kBullets;
    // Trigger volumes (the fighters' gun catchers, the guns' pickup spheres): no response,
    // carried along with the body they sit on, as the engine carries them.
    struct Trigger {
        // Without a carrier the trigger stays at its first pose; offset is its pose in the
        // carrier's frame.
        std::unique_ptr<btCollisionObject> object;
        btRigidBody* carrier = nullptr;
        btTransform offset;
    };
    std::vector<Trigger> triggers;
    // Copied from the game scene, and shots starts at 0, so this scene replays the same shots from
    // the first one on.
    std::vector<Vector3> chests;
    uint64_t shots = 0;
    // Collision filtering as the game's layers have it: one group bit per layer, and the mask of
    // the layers that one collides with.
    sk::LayerTable* layers = nullptr;
    int bulletLayer = 0;
    // Layer 5 becomes bit value 32; layers must lie between 0 and 31.
    int group(int layer) const { return static_cast<int>(1u << layer); }
    int mask(int layer) const { return static_cast<int>(layers->collisionMask(layer)); }

    static btVector3 bt(const Vector3& v) { return {v.x, v.y, v.z}; }
    // Bullet's constructor takes w last.
    static btQuaternion bt(const sk::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

    // A collider that is neither box nor sphere is cast to a capsule unchecked, so another solid
    // or trigger type needs its own branch here.
    std::unique_ptr<btCollisionShape> shapeOf(const sk::Collider* c) {
        // Bullet wants half extents: a side of 2 becomes 1.
        if (auto* b = dynamic_cast<const sk::BoxCollider*>(c)) return std::make_unique<btBoxShape>(bt(b->size() * 0.5f));
        if (auto* s = dynamic_cast<const sk::SphereCollider*>(c)) return std::make_unique<btSphereShape>(s->radius());
        auto* k = static_cast<const sk::CapsuleCollider*>(c);
        // Bullet measures a capsule between the centres of its end spheres: height 2 with radius
        // 0.5 gives 1. A capsule shorter than its two radii is held at 0, which makes it a sphere.
        return std::make_unique<btCapsuleShape>(k->radius(), std::max(0.0f, k->height() - 2 * k->radius()));
    }

    // Solid bodies are copied first, since triggers and joints look up their bodies in the map
    // this fills. The game scene must outlive this one, because layers points into its world.
    explicit BareScene(GameScene& game, int bulletsInFlight = kBullets) : target(bulletsInFlight), chests(game.chests) {
        layers = &game.world.layers();
        bulletLayer = game.bulletTemplate->layer();
        world.setGravity(btVector3(0, -9.81f, 0));
        // Each contact and joint is solved this many times a step, so the number bears directly on
        // the time measured.
        world.getSolverInfo().m_numIterations = 20;
        // From each copied game body to its twin; it also keeps a body with several colliders from
        // being added twice.
        std::map<const sk::Rigidbody*, btRigidBody*> mirror;
        for (sk::Collider* c : game.world.FindObjectsOfType<sk::Collider>()) {
            if (c->isTrigger() || !c->enabled()) continue;
            sk::Rigidbody* rb = c->attachedRigidbody();
            // The game's own bullets are left out, as this scene fires its own.
            if (rb && dynamic_cast<game::BulletInitializer*>(rb->GetComponent<game::BulletInitializer>())) continue;
            // The first solid collider found stands for its whole body. Kinematic bodies get no
            // twin, so triggers on them have no carrier and joints to them are skipped.
            if (rb && (rb->isKinematic() || mirror.count(rb))) continue;
            shapes.push_back(shapeOf(c));
            // Mass 0 makes a Bullet body static, which suits colliders without a rigidbody, such
            // as floors.
            const float mass = rb ? rb->mass() : 0;
            btVector3 inertia(0, 0, 0);
            if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
            // There is no motion state (the nullptr above), so the start pose is handed over here.
            info.m_startWorldTransform = btTransform(bt(c->transform()->rotation()), bt(c->transform()->position()));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = bodies.back().get();
            if (rb) {
                const sk::RigidbodyConstraints k = rb->constraints();
                using C = sk::RigidbodyConstraints;
                // A factor of 0 blocks movement along that axis, and 1 leaves it free.
                body->setLinearFactor(btVector3(k.has(C::FreezePositionX) ? 0 : 1, k.has(C::FreezePositionY) ? 0 : 1,
                                                k.has(C::FreezePositionZ) ? 0 : 1));
                body->setAngularFactor(btVector3(k.has(C::FreezeRotationX) ? 0 : 1, k.has(C::FreezeRotationY) ? 0 : 1,
                                                 k.has(C::FreezeRotationZ) ? 0 : 1));
                body->setDamping(std::min(rb->drag() * kStep, 1.0f), std::min(rb->angularDrag() * kStep, 1.0f));
                // Bodies at rest would otherwise fall asleep and make later frames cheaper than
                // earlier ones.
                body->setActivationState(DISABLE_DEACTIVATION);
                mirror[rb] = body;
                if (auto* f = rb->GetComponent<sk::ConstantForce>()) hover.emplace_back(body, bt(f->force));
            }
            // A collider on a child object takes the layer of its rigidbody's object, not its own.
            const int layer = rb ? rb->gameObject()->layer() : c->gameObject()->layer();
            world.addRigidBody(body, group(layer), mask(layer));
        }
        for (sk::Collider* c : game.world.FindObjectsOfType<sk::Collider>()) {
            if (!c->isTrigger() || !c->enabled()) continue;
            shapes.push_back(shapeOf(c));
            Trigger t;
            t.object = std::make_unique<btCollisionObject>();
            t.object->setCollisionShape(shapes.back().get());
            t.object->setCollisionFlags(t.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
            const btTransform pose(bt(c->transform()->rotation()), bt(c->transform()->position()));
            t.object->setWorldTransform(pose);
            if (sk::Rigidbody* rb = c->attachedRigidbody(); rb && mirror.count(rb)) {
                t.carrier = mirror[rb];
                // Chosen so that carrier pose * offset gives the trigger's pose again: an unturned
                // carrier at x = 2 and a trigger at x = 5 give an offset of 3, which Frame
                // reapplies as the carrier moves.
                t.offset = t.carrier->getWorldTransform().inverse() * pose;
            }
            world.addCollisionObject(t.object.get(), group(c->gameObject()->layer()), mask(c->gameObject()->layer()));
            triggers.push_back(std::move(t));
        }
        for (sk::CharacterJoint* j : game.world.FindObjectsOfType<sk::CharacterJoint>()) {
            // Looking up a body that was not copied yields null, and the test below then skips the
            // joint.
            btRigidBody* a = mirror[j->transform()->gameObject()->GetComponent<sk::Rigidbody>()];
            btRigidBody* b = mirror[j->connectedBody.get()];
            if (!a || !b) continue;
            // One world point expressed in both bodies' frames, so the joint starts out with its
            // two ends together.
            const btVector3 point = bt(j->transform()->TransformPoint(j->anchor));
            const btTransform fa = a->getWorldTransform().inverse() * btTransform(btQuaternion::getIdentity(), point);
            const btTransform fb = b->getWorldTransform().inverse() * btTransform(btQuaternion::getIdentity(), point);
            auto c = std::make_unique<btConeTwistConstraint>(*a, *b, fa, fb);
            // The same limits for each joint, not read from the game's: 5 degrees for both swings
            // and 40 for twist.
            c->setLimit(btRadians(5), btRadians(5), btRadians(40));
            // True turns off collisions between the two linked bodies, which would otherwise push
            // each other apart where they meet.
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        }
        // The first of these frames fires the bullets, and the rest spread them out before any
        // timing starts.
        for (int s = 0; s < 10; ++s) Frame();
    }
    // The bodies are destroyed before the world, as they are declared after it, so they are taken
    // out first; otherwise the world would be left holding dangling pointers. Joints leave before
    // the bodies they link.
    ~BareScene() {
        for (auto& f : bullets) world.removeRigidBody(f.body.get());
        for (auto& t : triggers) world.removeCollisionObject(t.object.get());
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    void Fire() {
        const Shot s = ShotNumber(shots++, chests);
        btVector3 inertia;
        bulletShape->calculateLocalInertia(0.02f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(0.02f, nullptr, bulletShape.get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), bt(s.from));
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(bt(s.velocity));
        // Held in the plane of play, with no spin, so a bullet's path stays flat after a knock.
        body->setLinearFactor(btVector3(1, 1, 0));
        body->setAngularFactor(btVector3(0, 0, 0));
        body->setGravity(btVector3(0, 0, 0));
        // Must be set before addRigidBody, which would otherwise replace the zero gravity with the
        // world's.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // A bullet moves 1 unit a step and could pass through thin bodies between two steps.
        // Movement beyond 0.025 in a step is therefore swept, with a 0.04 sphere that fits inside
        // the 0.05 shape.
        body->setCcdMotionThreshold(0.025f);
        body->setCcdSweptSphereRadius(0.04f);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get(), group(bulletLayer), mask(bulletLayer));
        // Moving the pointer leaves the body at its address, so the world's own pointer to it
        // stays good.
        bullets.push_back({std::move(body), 0});
    }

    // Spent bullets leave at the end and are replaced at the start of the next call, so between
    // calls there may be fewer than target.
    void Frame() {
        while (static_cast<int>(bullets.size()) < target) Fire();
        // Bullet clears applied forces after a step, so the hover force has to be given again each
        // frame.
        for (auto& [body, force] : hover) body->applyCentralForce(force);
        for (auto& t : triggers)
            if (t.carrier) t.object->setWorldTransform(t.carrier->getWorldTransform() * t.offset);
        // With 0 substeps Bullet takes one step of exactly kStep instead of splitting the time
        // into its own fixed steps.
        world.stepSimulation(kStep, 0, kStep);
        // A bullet that touched anything, or flew too long, is spent.
        std::unordered_set<const btCollisionObject*> touched;
        // Touched bodies are gathered first and removed afterwards, because removing a body
        // changes the list of manifolds being walked.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // Touching as the game counts it: a point within 2 cm, not a predicted one.
            bool touching = false;
            for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0.02f;
            if (!touching) continue;
            // A bullet may be either body of the pair, so both go in; other bodies in the set do
            // no harm, as only bullets are looked up.
            touched.insert(m->getBody0());
            touched.insert(m->getBody1());
        }
        // The last bullet fills the gap and i stays put, so the moved one is checked too: with
        // three bullets, removing 0 puts 2 in its place. Their order is not kept.
        for (size_t i = 0; i < bullets.size();) {
            bullets[i].age += kStep;
            if (touched.count(bullets[i].body.get()) || bullets[i].age > 3) {
                // Out of the world first, as the assignment below destroys this body.
                world.removeRigidBody(bullets[i].body.get());
                bullets[i] = std::move(bullets.back());
                bullets.pop_back();
            } else {
                ++i;
            }
        }
    }
};

void BM_CombatFrame_Game(benchmark::State& state) {
    GameScene scene;
    // Read after the scene is built, so the set-up's shots and allocations are not counted.
    const uint64_t shotsBefore = scene.shots, allocationsBefore = sk::measure::AllocationCount();
    for (auto _ : state) scene.Frame();
    const double shots = static_cast<double>(scene.shots - shotsBefore);
    state.counters["shots_per_frame"] = shots / static_cast<double>(state.iterations());
    const double allocated = static_cast<double>(sk::measure::AllocationCount() - allocationsBefore);
    state.counters["allocs_per_frame"] = allocated / static_cast<double>(state.iterations());
    // The floor of 1 avoids dividing by zero when no shot was fired.
    state.counters["allocs_per_shot"] = allocated / std::max(1.0, shots);
    state.counters["bullets"] = scene.Live();
    state.counters["made"] = static_cast<double>(game::BulletPool::Of(scene.world)->madeCount());
}
BENCHMARK(BM_CombatFrame_Game)->Unit(benchmark::kMicrosecond);

// The game scene is there to be copied and is not stepped in the timed loop, but it must stay
// alive for its layer table.
void BM_CombatFrame_BareBullet(benchmark::State& state) {
    GameScene game;
    BareScene scene(game);
    for (auto _ : state) scene.Frame();
    state.counters["bullets"] = static_cast<double>(scene.bullets.size());
}
BENCHMARK(BM_CombatFrame_BareBullet)->Unit(benchmark::kMicrosecond);

// The difference from the run with bullets is what they cost in bare Bullet.
void BM_CombatFrame_BareBulletWithoutBullets(benchmark::State& state) {
    GameScene game;
    BareScene scene(game, 0);
    for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_CombatFrame_BareBulletWithoutBullets)->Unit(benchmark::kMicrosecond);

// The same scene without bullets, for the bullets' own share.
void BM_CombatFrame_GameWithoutBullets(benchmark::State& state) {
    GameScene scene;
    // The scene's constructor has already fired, so the bullets in flight are removed; those
    // resting in the pool are passed over.
    for (game::BulletInitializer* b : scene.world.FindObjectsOfType<game::BulletInitializer>())
        if (b->inFlight()) b->Remove();
    // One untimed step, so the work that follows the removal is not measured.
    scene.world.Step(kStep);
    const uint64_t allocationsBefore = sk::measure::AllocationCount();
    // Steps the world directly, since scene.Frame would refill the bullets.
    for (auto _ : state) scene.world.Step(kStep);
    state.counters["allocs_per_frame"] =
        static_cast<double>(sk::measure::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CombatFrame_GameWithoutBullets)->Unit(benchmark::kMicrosecond);

}  // namespace combat_bench
