/*
 * Passes an agent's requests on to its world's NavMesh and keeps the wish itself: destination,
 * path flag and stop flag. nav_ is set from joining the world until leaving it, and requests check
 * it first, so outside the world they answer false or zero.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/nav/nav_mesh.h"

namespace sk {

SK_REFLECT(NavMeshAgent) {
    SK_FIELDS(speed, acceleration, angularSpeed, radius, stoppingDistance, updateRotation);
    SK_METHODS(ResetPath);
}

NavMeshAgent::~NavMeshAgent() {
    if (nav_) nav_->removeAgent(this);
}

void NavMeshAgent::OnParticipationChanged(bool participating) {
    if (participating) {
        if (nav_ || destroyRequested()) return;
        nav_ = &NavMesh::Of(world());
        nav_->addAgent(this);
    } else if (nav_) {
        // nav_ is cleared before the call, so the agent already counts as outside during its
        // removal and the destructor won't remove it again.
        NavMesh* n = nav_;
        nav_ = nullptr;
        n->removeAgent(this);
    }
}

void NavMeshAgent::OnDestroyRequested() { OnParticipationChanged(false); }

bool NavMeshAgent::SetDestination(const Vector3& target) {
    destination_ = target;
    hasPath_ = nav_ && nav_->setDestination(this, target);
    return hasPath_;
}

float NavMeshAgent::remainingDistance() const { return nav_ ? nav_->remainingDistance(this) : 0; }
Vector3 NavMeshAgent::velocity() const { return nav_ ? nav_->velocity(this) : Vector3(0); }

void NavMeshAgent::setIsStopped(bool stopped) {
    if (stopped == isStopped_) return;
    isStopped_ = stopped;
    if (!nav_) return;
    // Stopping leaves hasPath_ and destination_ alone, so resuming can ask for the same target
    // again.
    if (stopped) nav_->stop(this);
    else if (hasPath_) nav_->setDestination(this, destination_);
}

bool NavMeshAgent::Warp(const Vector3& position) { return nav_ ? nav_->warp(this, position) : false; }

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    if (nav_) nav_->stop(this);
}

}  // namespace sk
