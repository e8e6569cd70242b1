#pragma once
// Walks its object over the world's navigation mesh towards a destination. Moving the object
// by hand puts the agent on the nearest mesh point there. The object stays in its own z plane.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sk {

class NavMesh;

class NavMeshAgent : public Component {
    SK_OBJECT(NavMeshAgent, Component)
public:
    ~NavMeshAgent() override;
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;  // degrees per second, when updateRotation is set
    float radius = 0.5f;
    float stoppingDistance = 0;
    bool updateRotation = false;  // turn the object's forward (its X axis in the plane) to the motion

    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    float remainingDistance() const;
    Vector3 velocity() const;
    bool isStopped() const { return isStopped_; }
    void setIsStopped(bool stopped);
    bool Warp(const Vector3& position);
    void ResetPath();
    bool isOnNavMesh() const { return index_ >= 0; }

    void OnParticipationChanged(bool participating) override;
    void OnDestroyRequested() override;

private:
    friend class NavMesh;
    NavMesh* nav_ = nullptr;
    int index_ = -1;  // in the crowd; -1 while there is no mesh
    Vector3 destination_{0};
    bool hasPath_ = false;
    bool isStopped_ = false;
    uint64_t stamp_ = 0;
};

}  // namespace sk
