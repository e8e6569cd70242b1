// One fixed step of 13 ragdolls of 11 jointed bodies on a floor: through the engine and as
// bare Bullet with the same bodies, joints and solver settings. Also ray cast cost.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using sk::Vector3;

// Offsets are measured from the pelvis even for parts further down a limb. A parent has to come
// before its children in kParts, since both scenes look it up among the bodies made so far.
struct Part {
    int parent;       // -1: the pelvis
    Vector3 offset;   // centre relative to the pelvis
    Vector3 size;     // box
    float mass;
};

// Pelvis, spine, head, two arms of two parts, two legs of two parts.
const Part kParts[11] = {
    {-1, {0, 0, 0}, {0.4f, 0.25f, 0.25f}, 3},        {0, {0, 0.35f, 0}, {0.4f, 0.4f, 0.25f}, 3},
    {1, {0, 0.8f, 0}, {0.25f, 0.25f, 0.25f}, 1},     {1, {-0.4f, 0.5f, 0}, {0.35f, 0.12f, 0.12f}, 0.5f},
    {3, {-0.75f, 0.5f, 0}, {0.35f, 0.1f, 0.1f}, 0.4f}, {1, {0.4f, 0.5f, 0}, {0.35f, 0.12f, 0.12f}, 0.5f},
    {5, {0.75f, 0.5f, 0}, {0.35f, 0.1f, 0.1f}, 0.4f},  {0, {-0.12f, -0.4f, 0}, {0.15f, 0.45f, 0.15f}, 1.2f},
    {7, {-0.12f, -0.9f, 0}, {0.12f, 0.45f, 0.12f}, 0.8f}, {0, {0.12f, -0.4f, 0}, {0.15f, 0.45f, 0.15f}, 1.2f},
    {9, {0.12f, -0.9f, 0}, {0.12f, 0.45f, 0.12f}, 0.8f},
};
constexpr int kRagdolls = 13;
constexpr float kStep = 0.02f;
// Half a second in all. The feet of the highest ragdolls start 2.2 - 0.9 - 0.225 = 1.075 above the
// floor, a fall of about 0.47 s at 9.81, so measuring begins after they have landed.
constexpr int kSettleSteps = 25;

// Centres the row on x = 0: r = 6 is in the middle and the ends are at -12 and 12. Arms reach
// 0.925 to each side, so a spacing of 2 keeps neighbours apart at the start.
Vector3 RagdollOrigin(int r) { return {(r - kRagdolls / 2) * 2.0f, 1.6f + 0.3f * (r % 3), 0}; }

// The joint between a part and its parent sits at the point between their centres.
Vector3 JointPoint(int i) { return (kParts[i].offset + kParts[kParts[i].parent].offset) * 0.5f; }

struct EngineScene {
    sk::World world;
    sk::PhysicsWorld* physics;
    EngineScene() {
        physics = &sk::PhysicsWorld::Of(world);
        sk::GameObject* floor = world.CreateGameObject("Floor");
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->AddComponent<sk::BoxCollider>()->setSize({60, 1, 10});
        for (int r = 0; r < kRagdolls; ++r) {
            std::vector<sk::Rigidbody*> bodies;
            for (int i = 0; i < 11; ++i) {
                sk::GameObject* o = world.CreateGameObject("Part");
                o->transform()->setPosition(RagdollOrigin(r) + kParts[i].offset);
                auto* rb = o->AddComponent<sk::Rigidbody>();
                rb->setMass(kParts[i].mass);
                // Counterpart of DISABLE_DEACTIVATION in BareScene; bodies falling asleep on one
                // side only would make the comparison unequal.
                rb->setSleepThreshold(0);
                o->AddComponent<sk::BoxCollider>()->setSize(kParts[i].size);
                if (kParts[i].parent >= 0) {
                    auto* j = o->AddComponent<sk::CharacterJoint>();
                    // The anchor is relative to the part's own centre. For the head at 0.8 and the
                    // spine at 0.35 the joint is at 0.575, so the anchor is 0.225 below the head's
                    // centre.
                    j->anchor = JointPoint(i) - kParts[i].offset;
                    j->connectedBody = bodies[kParts[i].parent];
                }
                bodies.push_back(rb);
            }
        }
        world.RunFrames(kSettleSteps, kStep);
    }
};

// The Bullet world only refers to what it is given, so member order matters: dispatcher,
// broadphase and solver are built before it, and the shapes, bodies and joints declared after it
// are destroyed first.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    btRigidBody* add(const Vector3& pos, const Vector3& size, float mass) {
        // btBoxShape takes half extents, while part sizes are full lengths.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body in Bullet, and its inertia stays zero; the floor is added
        // this way.
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setOrigin(btVector3(pos.x, pos.y, pos.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        if (mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 20;
        add({0, -0.5f, 0}, {60, 1, 10}, 0);
        for (int r = 0; r < kRagdolls; ++r) {
            std::vector<btRigidBody*> parts;
            for (int i = 0; i < 11; ++i) {
                parts.push_back(add(RagdollOrigin(r) + kParts[i].offset, kParts[i].size, kParts[i].mass));
                // The pelvis has no joint, and going on would index kParts with -1.
                if (kParts[i].parent < 0) continue;
                const Vector3 a = JointPoint(i) - kParts[i].offset;
                const Vector3 b = JointPoint(i) - kParts[kParts[i].parent].offset;
                btTransform fa(btMatrix3x3::getIdentity(), btVector3(a.x, a.y, a.z));
                btTransform fb(btMatrix3x3::getIdentity(), btVector3(b.x, b.y, b.z));
                auto c = std::make_unique<btConeTwistConstraint>(*parts[i], *parts[kParts[i].parent], fa, fb);
                c->setLimit(btRadians(40), btRadians(40), btRadians(45));
                // Passing true turns off collisions between the two jointed bodies.
                world.addConstraint(c.get(), true);
                joints.push_back(std::move(c));
            }
        }
        // With 0 as the maximum of substeps Bullet advances by exactly the given time in one step,
        // without splitting or interpolating it.
        for (int s = 0; s < kSettleSteps; ++s) world.stepSimulation(kStep, 0, kStep);
    }
    ~BareScene() {
        // Bullet does not own what was added, so joints and then bodies are taken out before the
        // members are freed; otherwise the world's destructor would reach deleted bodies.
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

void BM_PhysicsStep_Engine(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) scene.physics->FixedStep(kStep);
}
BENCHMARK(BM_PhysicsStep_Engine)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.world.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond);

// The whole frame of the same scene (fixed step, transforms, callbacks, frame loop).
void BM_PhysicsFrame_Engine(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) scene.world.Step(kStep);
}
BENCHMARK(BM_PhysicsFrame_Engine)->Unit(benchmark::kMicrosecond);

void BM_Raycast_RagdollScene(benchmark::State& state) {
    EngineScene scene;
    sk::RaycastHit hit;
    int i = 0;
    for (auto _ : state) {
        // x runs from -12 to 12 in whole steps and repeats, so rays start above the ragdolls'
        // starting places and the gaps between them. The floor lies about 5.02 along each ray,
        // well within its length of 20.
        const float x = -12 + (i++ % 25);
        benchmark::DoNotOptimize(sk::Physics::Raycast({x, 5, 0}, {0.1f, -1, 0}, hit, 20));
    }
}
BENCHMARK(BM_Raycast_RagdollScene);

void BM_RaycastAll_RagdollScene(benchmark::State& state) {
    EngineScene scene;
    // The ray runs along the row from x = -14 to 16, past all 13 starting places, and asks for all
    // hits rather than the first.
    for (auto _ : state)
        benchmark::DoNotOptimize(sk::Physics::RaycastAll({-14, 1, 0}, {1, 0, 0}, 30));
}
BENCHMARK(BM_RaycastAll_RagdollScene);

}  // namespace
