// The centre of mass lands on the marker wherever the body stands and however it is turned.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/movement/center_mass_change.h"

namespace game {
namespace {

TEST(CenterMassChange, PutsTheCentreOfMassOnTheMarker) {
    struct Case {
        const char* name;
        sk::Vector3 bodyAt;
        sk::Vector3 bodyEuler;
        sk::Vector3 markerLocal;  // in the body's object
    };
    const Case cases[] = {
        {"body at the origin", {0, 0, 0}, {0, 0, 0}, {0, -0.3f, 0}},
        {"body away from the origin", {4, 7, 0}, {0, 0, 0}, {0.2f, -0.3f, 0}},
        {"body turned", {-3, 2, 0}, {0, 0, 90}, {0, -0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::World world;
        sk::GameObject* body = world.CreateGameObject("Body");
        body->transform()->SetPositionAndRotation(c.bodyAt, sk::QuaternionFromEuler(c.bodyEuler));
        body->AddComponent<sk::BoxCollider>();
        auto* rb = body->AddComponent<sk::Rigidbody>();
        rb->setUseGravity(false);
        sk::GameObject* marker = world.CreateGameObject("Marker", body->transform());
        marker->transform()->setLocalPosition(c.markerLocal);
        auto* change = body->AddComponent<CenterMassChange>();
        change->centerMass = rb;
        change->newCenterMass = marker->transform();
        world.RunFrames(3);  // starts, then takes the new centre at a physics step
        const sk::Vector3 expected = marker->transform()->position();
        const sk::Vector3 actual = rb->worldCenterOfMass();
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
}

}  // namespace
}  // namespace game
