/*
 * Caps a body's velocity each physics step, then springs its position towards an agent. Following
 * needs an agent from SetAgent; without one only the cap applies.
 */
#include "game/movement/follow_nav_agent.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/movement/spring_smoothing.h"

namespace game {

SK_REFLECT(FollowNavAgent) {
    SK_FIELDS(agentSet, topSpeed, knockStop, smoothTime);
}

void FollowNavAgent::Awake() { myRigidBody_ = GetComponent<sk::Rigidbody>(); }

void FollowNavAgent::SetAgent(sk::Transform* agent) {
    agentTofollow_ = agent;
    agentSet = true;
    if (!enabled()) setEnabled(true);
}

void FollowNavAgent::FixedUpdate() { Step(sk::Time::fixedDeltaTime()); }

void FollowNavAgent::Step(float dt) {
    // While knockStop is set the cap is skipped too, so the body may exceed topSpeed.
    if (knockStop || !myRigidBody_) return;
    const sk::Vector3 v = myRigidBody_->velocity();
    // Scaling keeps the direction: velocity (6, 8, 0) under a topSpeed of 5 becomes (3, 4, 0).
    if (const float speed = glm::length(v); speed > topSpeed && speed > 0) myRigidBody_->setVelocity(v * (topSpeed / speed));
    if (!agentSet || stop_ || !agentTofollow_) return;
    myRigidBody_->setPosition(SpringSmooth(myRigidBody_->position(), agentTofollow_->position(), velocity_, smoothTime, dt));
}

}  // namespace game
