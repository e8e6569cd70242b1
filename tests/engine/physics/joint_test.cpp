// Jointed chains keep their limits and stay connected.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
namespace {

enum class Kind { Hinge, Character, Fixed };

struct ChainCase {
    Kind kind;
    float limit;  // degrees each link may bend against the previous one
};

class Chain : public ::testing::TestWithParam<ChainCase> {};

// Hangs three links end to end from a fixed point, lets them swing for three seconds, then walks
// from the root outward, comparing each link's direction and start with the previous link's
// direction and end.
TEST_P(Chain, HangingChainRespectsItsLimits) {
    World w;
    std::vector<GameObject*> links;
    const int n = 3;
    for (int i = 0; i < n; ++i) {
        // Limb-sized links, 0.5 m long, held out sideways so gravity bends every joint.
        GameObject* link =
            MakeBox(w, "Link" + std::to_string(i), {0.5f * i + 0.25f, 0, 0}, {0.5f, 0.15f, 0.15f}, true);
        // The first link gets no body, so its joint ties it to the world at the origin.
        Rigidbody* previous = i ? links.back()->GetComponent<Rigidbody>() : nullptr;
        Joint* j = nullptr;
        switch (GetParam().kind) {
            case Kind::Hinge: {
                auto* h = link->AddComponent<HingeJoint>();
                // Gravity swings a link lying along x about z, so this is the axis on which the
                // limit has to stop it.
                h->axis = {0, 0, 1};
                h->useLimits = true;
                h->limits = {-GetParam().limit, GetParam().limit};
                j = h;
                break;
            }
            case Kind::Character: {
                auto* c = link->AddComponent<CharacterJoint>();
                // Twist runs along the link and swing across it, so the sag is taken up by the
                // swing limits while twist is held to 5 degrees either way.
                c->axis = {1, 0, 0};
                c->swingAxis = {0, 0, 1};
                c->swing1Limit.limit = GetParam().limit;
                c->swing2Limit.limit = GetParam().limit;
                c->lowTwistLimit.limit = -5;
                c->highTwistLimit.limit = 5;
                j = c;
                break;
            }
            case Kind::Fixed: j = link->AddComponent<FixedJoint>(); break;
        }
        // Left end of the link in its own space. Centres at 0.25, 0.75 and 1.25 put the joints at
        // x 0, 0.5 and 1, exactly where the previous link ends.
        j->anchor = {-0.25f, 0, 0};
        j->setConnectedBody(previous);
        links.push_back(link);
    }
    w.RunSeconds(3, 0.02f);
    EXPECT_EQ(PhysicsWorld::Of(w).constraintCount(), n);
    float worst = 0;
    Vector3 previousDir(1, 0, 0), previousEnd(0, 0, 0);
    for (GameObject* link : links) {
        const Vector3 dir = link->transform()->right();
        // Rounding can push the dot product just past 1, where acos gives NaN; std::max would then
        // keep the old worst and hide that link.
        const float bend = glm::degrees(std::acos(std::clamp(glm::dot(dir, previousDir), -1.f, 1.f)));
        worst = std::max(worst, bend);
        const Vector3 start = link->transform()->TransformPoint({-0.25f, 0, 0});
        EXPECT_LT(glm::distance(start, previousEnd), 0.04f) << link->name();
        previousDir = dir;
        previousEnd = link->transform()->TransformPoint({0.25f, 0, 0});
    }
    // An iterative solver gives a little under load; a broken limit would give tens of degrees.
    EXPECT_LT(worst, GetParam().limit + 4) << "a joint bent past its limit";
    // A limit of 30 must give a worst bend between 25 and 34. The fixed chain has limit 0 and
    // needs just the upper bound.
    if (GetParam().limit > 0) {
        EXPECT_GT(worst, GetParam().limit - 5) << "gravity should bend it to the limit";
    }
    if (GetParam().kind == Kind::Hinge) {
        EXPECT_NEAR(std::abs(links[0]->GetComponent<HingeJoint>()->angle()), GetParam().limit, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Chain,
                         ::testing::Values(ChainCase{Kind::Hinge, 10}, ChainCase{Kind::Hinge, 30},
                                           ChainCase{Kind::Hinge, 60},
                                           ChainCase{Kind::Character, 30}, ChainCase{Kind::Fixed, 0}));

TEST(Joints, DestroyingAConnectedBodyBreaksTheJointSafely) {
    World w;
    GameObject* a = MakeBox(w, "A", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* b = MakeBox(w, "B", {1, 0, 0}, {1, 1, 1}, true);
    a->GetComponent<Rigidbody>()->setIsKinematic(true);
    auto* j = b->AddComponent<FixedJoint>();
    // The anchor is b's left face at x 0.5, where it meets a, so b hangs off the side of a
    // kinematic body that gravity does not move.
    j->anchor = {-0.5f, 0, 0};
    j->setConnectedBody(a->GetComponent<Rigidbody>());
    w.RunFrames(5, 0.02f);
    EXPECT_NEAR(b->transform()->position().y, 0, 0.02f);
    w.Destroy(a);
    w.RunSeconds(0.5f, 0.02f);
    EXPECT_EQ(PhysicsWorld::Of(w).constraintCount(), 0);
    EXPECT_LT(b->transform()->position().y, -0.5f);  // falls free
}

}  // namespace
}  // namespace sk::testing
