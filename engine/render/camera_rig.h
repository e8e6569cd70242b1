#pragma once
// The camera rig: a weighted group of targets with radii, and a follower on the camera that
// moves and zooms it smoothly so every member stays in view with a margin.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {

class Camera;
class Transform;

struct CameraGroupMember {
    Ref<Transform> target;
    float weight = 1;
    float radius = 1;
};

class CameraTargetGroup : public Component {
    SK_OBJECT(CameraTargetGroup, Component)
public:
    void AddMember(Transform* target, float weight, float radius);
    void RemoveMember(Transform* target);
    int FindMember(const Transform* target) const;
    bool IsEmpty() const;
    const std::vector<CameraGroupMember>& members() const { return members_; }

    // The weighted centre of the live members with positive weight.
    Vector3 center() const;
    // The box around every weighted member's sphere, in world units.
    bool Bounds(Vector3& min, Vector3& max) const;

private:
    std::vector<CameraGroupMember> members_;
};

class CameraGroupFollower : public Component {
    SK_OBJECT(CameraGroupFollower, Component)
public:
    Ref<CameraTargetGroup> group;
    float margin = 2;           // world units kept clear around the members
    float dampingTime = 0.35f;  // seconds to close most of the gap
    float minDistance = 8;      // perspective: nearest the camera comes to the play plane
    float maxDistance = 60;
    float minOrthographicSize = 4;
    float maxOrthographicSize = 40;
    // Where in the (perspective) view the heaviest member (the player's fighter) is kept, as
    // fractions of the view from its lower left: all of it by default; a screen laid over part of the view (the
    // start screen's cards) narrows it to the part left free.
    Vector2 leadAreaMin{0, 0};
    Vector2 leadAreaMax{1, 1};

    // Where the camera wants to be now and how far out (distance, or orthographic size).
    bool Goal(Vector3& position, float& zoom) const;
    // Jumps to the goal without damping.
    void Snap();
    // The heaviest member may be anywhere in the view again (the screen over it has gone).
    void FreeLeadArea();

    void Start() override;
    void LateUpdate() override;

private:
    Camera* camera() const;
    float currentZoom() const;
    void applyZoom(float zoom);
    Vector3 keepLeadInView(Vector3 centre, float halfWidth, float halfHeight) const;
    bool framed_ = false;
};

}  // namespace sk
