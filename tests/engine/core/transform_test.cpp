/*
 * Pins down the conventions of the rotation helpers and the placement arithmetic of Transform. The
 * free functions come first, checked by turning the axis vectors and comparing where they land.
 * The Transform tests then build small hierarchies with turned and scaled parents and compare
 * world and local values in both directions. Rotations are compared by their effect or by the size
 * of a dot product, because different numbers can describe the same rotation. The last test covers
 * the order of children and refused parents.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    // The tolerance is an absolute distance between the two points, not relative to their size.
    if (glm::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

struct EulerCase {
    Vector3 euler;
    Vector3 right, up, forward;  // where each axis vector turns to
};

// Forward under {90, 90, 0} shows the order: X first turns (0, 0, 1) to (0, -1, 0), and Y then
// leaves it there. With Y first it would become (1, 0, 0), which the X turn leaves alone. Cases
// with a single angle cannot tell the two apart.
TEST(EulerAngles, TurnZThenXThenY) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},   // yaw: forward turns to the right
        {{90, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch: forward turns down
        {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},   // roll: right turns up
        // The order shows only when two angles combine.
        {{90, 90, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},   // X, then Y
        {{0, 90, 90}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},     // Z, then Y
        {{90, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},   // Z, then X
        {{90, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // Z, then X, then Y
        {{0, -90, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{0, 180, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    };
    for (const EulerCase& c : cases) {
        const Quaternion q = QuaternionFromEuler(c.euler);
        const std::string at = "euler (" + std::to_string(c.euler.x) + ", " + std::to_string(c.euler.y) + ", " +
                               std::to_string(c.euler.z) + ")";
        EXPECT_TRUE(Near(q * axis::right, c.right)) << at << " right";
        EXPECT_TRUE(Near(q * axis::up, c.up)) << at << " up";
        EXPECT_TRUE(Near(q * axis::forward, c.forward)) << at << " forward";
    }
}

TEST(EulerAngles, ReadBackGivesTheSameRotationWithAnglesInRange) {
    // Includes pitches of 90 and -90, where the Y and Z turns share an axis and many angle pairs
    // give the same rotation. That is why the loop compares the rotations and not the angles.
    const Vector3 cases[] = {{10, 20, 30},  {-30, 45, 200}, {80, -170, 5}, {0, 359, 0},
                             {90, 30, 0},   {-90, 10, 0},   {45, 45, 45},  {0, 0, -45}};
    for (const Vector3& e : cases) {
        const Quaternion q = QuaternionFromEuler(e);
        const Vector3 back = EulerFromQuaternion(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << e.x << "," << e.y << "," << e.z;
            EXPECT_LT(back[i], 360.0f) << e.x << "," << e.y << "," << e.z;
        }
        const Quaternion again = QuaternionFromEuler(back);
        // A quaternion and its negative are the same rotation, so a dot product of -1 is as good
        // as 1.
        EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    const Vector3 plain = EulerFromQuaternion(QuaternionFromEuler({10, 20, 30}));
    EXPECT_TRUE(Near(plain, {10, 20, 30}, 1e-3f));
    // Negative angles come back in the range from 0 up to 360, here -45 + 360 = 315.
    EXPECT_TRUE(Near(EulerFromQuaternion(QuaternionFromEuler({0, 0, -45})), {0, 0, 315}, 1e-3f));
}

TEST(LookRotation, PointsForwardAtTheTargetKeepingUpUp) {
    const Quaternion q = LookRotation({1, 0, 0});
    EXPECT_TRUE(Near(q * axis::forward, {1, 0, 0}));
    EXPECT_TRUE(Near(q * axis::up, {0, 1, 0}));
    // Only forward is checked, as there is no single right answer for up in this direction.
    const Quaternion down = LookRotation({0, -1, 0});  // straight down: up is ambiguous, forward is not
    EXPECT_TRUE(Near(down * axis::forward, {0, -1, 0}));
}

using Transforms = CoreTest;

TEST_F(Transforms, WorldAndLocalUnderARotatedScaledParent) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent);
    Transform* p = parent->transform();
    Transform* c = child->transform();
    // The child's world position follows from scale, then turn, then offset: (1, 0, 0) becomes (2,
    // 0, 0), the 90 degree yaw makes it (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
    p->setPosition({1, 2, 3});
    p->setEulerAngles({0, 90, 0});
    p->setLocalScale({2, 2, 2});
    c->setLocalPosition({1, 0, 0});
    c->setLocalEulerAngles({90, 0, 0});

    // Local +X of a parent turned 90 about Y points along world -Z, scaled by 2.
    EXPECT_TRUE(Near(c->position(), {1, 2, 1}));
    EXPECT_TRUE(Near(c->forward(), {0, -1, 0})) << "pitched down; the parent's turn leaves down as it is";
    EXPECT_TRUE(Near(c->up(), {1, 0, 0}));
    EXPECT_TRUE(Near(c->lossyScale(), {2, 2, 2}));

    const Vector3 points[] = {{0, 0, 0}, {1, -2, 3}, {0.5f, 4, -7}};
    for (const Vector3& v : points) {
        EXPECT_TRUE(Near(c->InverseTransformPoint(c->TransformPoint(v)), v));
        EXPECT_TRUE(Near(Vector3(c->localToWorldMatrix() * Vector4(v, 1)), c->TransformPoint(v)));
        EXPECT_TRUE(Near(Vector3(c->worldToLocalMatrix() * Vector4(c->TransformPoint(v), 1)), v));
        EXPECT_TRUE(Near(c->InverseTransformDirection(c->TransformDirection(v)), v));
    }
    // A point takes the parent's scale of 2, while forward() has unit length; hence the factor.
    EXPECT_TRUE(Near(c->TransformPoint({0, 0, 1}), c->position() + c->forward() * 2.0f));

    // Setting world values writes the matching local ones.
    c->setPosition({0, 0, 0});
    // The offset from the parent is (-1, -2, -3). Undoing the yaw gives (3, -2, -1), and dividing
    // by the scale of 2 gives (1.5, -1, -0.5).
    EXPECT_TRUE(Near(c->localPosition(), {1.5f, -1, -0.5f}));
    EXPECT_TRUE(Near(c->position(), {0, 0, 0}));
    c->setRotation(Quaternion(1, 0, 0, 0));
    // No world rotation under a parent turned by 90 needs a local turn of -90, which reads back as
    // 270.
    EXPECT_TRUE(Near(c->localEulerAngles(), {0, 270, 0}, 1e-3f));
    EXPECT_TRUE(Near(c->forward(), {0, 0, 1}));

    // Moving the parent carries the child.
    p->Translate({0, 10, 0});
    EXPECT_TRUE(Near(c->position(), {0, 10, 0}));
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementUnlessAskedNotTo) {
    GameObject* parent = Make("Parent");
    parent->transform()->setPosition({5, 0, 0});
    parent->transform()->setEulerAngles({0, 0, 90});
    parent->transform()->setLocalScale({2, 1, 1});
    GameObject* a = Make("A");
    a->transform()->setPosition({1, 1, 0});
    a->transform()->setEulerAngles({0, 30, 0});
    const Quaternion worldRotation = a->transform()->rotation();

    a->transform()->SetParent(parent->transform());
    EXPECT_TRUE(Near(a->transform()->position(), {1, 1, 0}));
    EXPECT_NEAR(std::abs(glm::dot(a->transform()->rotation(), worldRotation)), 1.0f, 1e-4f);
    // A's own turn is about world Y, which is the local X of the rolled parent and the axis it
    // stretches. The uneven scale therefore causes no shear, and the old scale can be kept
    // exactly.
    EXPECT_TRUE(Near(a->transform()->lossyScale(), {1, 1, 1}));

    GameObject* b = Make("B");
    b->transform()->setLocalPosition({1, 0, 0});
    b->transform()->SetParent(parent->transform(), false);
    EXPECT_TRUE(Near(b->transform()->localPosition(), {1, 0, 0}));
    // With the local values kept, the parent moves B: (1, 0, 0) is stretched to (2, 0, 0), rolled
    // to (0, 2, 0) and shifted by 5 along X.
    EXPECT_TRUE(Near(b->transform()->position(), {5, 2, 0}));
}

TEST_F(Transforms, ChildrenAreOrderedAndCyclesAreRefused) {
    GameObject* root = Make("Root");
    GameObject* a = Make("A", root);
    GameObject* b = Make("B", root);
    GameObject* c = Make("C", root);
    GameObject* deep = Make("Deep", b);
    Transform* r = root->transform();
    ASSERT_EQ(r->childCount(), 3);
    EXPECT_EQ(r->GetChild(0), a->transform());
    EXPECT_EQ(r->GetChild(2), c->transform());
    // Moves C to the front and shifts the others back, giving C, A, B.
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(r->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(r->Find("B/Deep"), deep->transform());
    EXPECT_EQ(r->Find("B/Nothing"), nullptr);
    EXPECT_EQ(deep->transform()->root(), r);
    EXPECT_TRUE(deep->transform()->IsChildOf(r));
    EXPECT_FALSE(r->IsChildOf(deep->transform()));

    // Deep sits below B, which sits below the root. The call is refused and leaves both ends as
    // they were: the root has no parent and Deep keeps B.
    r->SetParent(deep->transform());  // would make a cycle
    EXPECT_EQ(r->parent(), nullptr);
    EXPECT_EQ(deep->transform()->parent(), b->transform());

    // The child has to leave its old parent's list as well as join the new one, so both sides are
    // checked.
    deep->transform()->SetParent(a->transform());
    EXPECT_EQ(b->transform()->childCount(), 0);
    EXPECT_EQ(a->transform()->GetChild(0), deep->transform());
}

}  // namespace
}  // namespace sk::coretest
