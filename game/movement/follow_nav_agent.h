#pragma once
// The leash on an opponent's ragdoll: one body is placed behind the navigation agent's follow
// point by spring smoothing every physics step, and its speed is held to topSpeed. A knock-back
// suspends both; death ends the pull and keeps only the speed limit.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace sk {
class Rigidbody;
}

namespace game {

class FollowNavAgent : public sk::Component, public IStoppable {
    SK_OBJECT(FollowNavAgent, sk::Component)
public:
    bool agentSet = false;
    float topSpeed = 8;
    bool knockStop = false;
    float smoothTime = 0.3f;

    // Starts trailing this point; a leash left disabled in the template wakes up here.
    void SetAgent(sk::Transform* agent);
    sk::Transform* agentTofollow() const { return agentTofollow_.get(); }

    bool StopMe() const override { return stop_; }
    void StopMe(bool value) override { stop_ = value; }

    void Step(float dt);

    void Awake() override;
    void FixedUpdate() override;

private:
    sk::Ref<sk::Rigidbody> myRigidBody_;
    sk::Ref<sk::Transform> agentTofollow_;
    sk::Vector3 velocity_{0};
    bool stop_ = false;
};

}  // namespace game
