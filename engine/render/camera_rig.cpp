#include "engine/render/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace sk {

// Adding a target again replaces its weight and radius, so it never counts twice in the centre.
void CameraTargetGroup::AddMember(Transform* target, float weight, float radius) {
    if (!target) return;
    const int i = FindMember(target);
    if (i >= 0) {
        members_[i].weight = weight;
        members_[i].radius = radius;
        return;
    }
    members_.push_back({target, weight, radius});
}

// Also drops members whose target is gone; until then center, Bounds and IsEmpty pass over them.
// Indices from FindMember may shift.
void CameraTargetGroup::RemoveMember(Transform* target) {
    std::erase_if(members_, [target](const CameraGroupMember& m) { return !m.target || m.target.get() == target; });
}

int CameraTargetGroup::FindMember(const Transform* target) const {
    for (size_t i = 0; i < members_.size(); ++i)
        if (members_[i].target.get() == target) return static_cast<int>(i);
    return -1;
}

bool CameraTargetGroup::IsEmpty() const {
    return std::none_of(members_.begin(), members_.end(),
                        [](const CameraGroupMember& m) { return m.target && m.weight > 0; });
}

// Weights 1 at x = 0 and 3 at x = 10 give 30 / 4 = 7.5. With no counting member the group's own
// position is returned, which avoids dividing by zero.
Vector3 CameraTargetGroup::center() const {
    Vector3 sum{0};
    float total = 0;
    for (const CameraGroupMember& m : members_)
        if (Transform* t = m.target.get(); t && m.weight > 0) {
            sum += t->position() * m.weight;
            total += m.weight;
        }
    return total > 0 ? sum / total : transform()->position();
}

// Weight decides only whether a member counts; its full radius is used however light it is. The
// first one sets min and max, so callers may pass them uninitialized, but they stay unset when
// this returns false.
bool CameraTargetGroup::Bounds(Vector3& min, Vector3& max) const {
    bool any = false;
    for (const CameraGroupMember& m : members_) {
        Transform* t = m.target.get();
        if (!t || m.weight <= 0) continue;
        const Vector3 r{m.radius, m.radius, m.radius};
        const Vector3 p = t->position();
        min = any ? glm::min(min, p - r) : p - r;
        max = any ? glm::max(max, p + r) : p + r;
        any = true;
    }
    return any;
}

SK_REFLECT(CameraTargetGroup) {
    SK_METHODS(AddMember, RemoveMember);
}

Camera* CameraGroupFollower::camera() const { return GetComponent<Camera>(); }

float CameraGroupFollower::currentZoom() const {
    Camera* cam = camera();
    if (cam && cam->orthographic) return cam->orthographicSize;
    // Distance from the camera to the play plane along its view.
    const Transform* t = transform();
    // Solves position.z + t * forward.z = 0 for t: at z = -20 with forward.z = 0.8 the plane is 25
    // away. A view nearly parallel to the plane has no usable answer and reports minDistance.
    const float along = t->forward().z;
    return std::abs(along) > 1e-4f ? -t->position().z / along : minDistance;
}

bool CameraGroupFollower::Goal(Vector3& position, float& zoom) const {
    CameraTargetGroup* g = group.get();
    Camera* cam = camera();
    Vector3 lo, hi;
    if (!g || !cam || !g->Bounds(lo, hi)) return false;
    const Vector3 c = g->center();
    // Half extents measured from the weighted centre, so light members can sit off-centre.
    const float halfW = std::max(c.x - lo.x, hi.x - c.x) + margin;
    const float halfH = std::max(c.y - lo.y, hi.y - c.y) + margin;
    const float aspect = std::max(1e-3f, cam->aspect());
    const float needHalfHeight = std::max(halfH, halfW / aspect);
    const Vector3 forward = transform()->forward();
    if (cam->orthographic) {
        zoom = std::clamp(needHalfHeight, minOrthographicSize, maxOrthographicSize);
        // An orthographic camera keeps its distance; only its place and size follow.
        const float along = std::abs(forward.z) > 1e-4f ? -transform()->position().z / forward.z : 0;
        position = Vector3(c.x, c.y, 0) - forward * std::max(along, 0.0f);
        return true;
    }
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    zoom = std::clamp(needHalfHeight / std::max(1e-3f, tanHalf), minDistance, maxDistance);
    position = keepLeadInView(c, zoom * tanHalf * aspect, zoom * tanHalf) - forward * zoom;
    return true;
}

namespace {

// The view's centre on one axis, moved as little as needed to put the lead's point inside its
// area of the view (fractions lo to hi of the view, half of which is `half` wide), `room` in
// from the area's edges, or right inside them where the area is narrower than that.
float KeepInArea(float centre, float lead, float half, float lo, float hi, float room) {
    // The view spans centre - half to centre + half; the area, centre + half * (2 lo - 1) to
    // centre + half * (2 hi - 1).
    const float fromLo = half * (2 * lo - 1), fromHi = half * (2 * hi - 1);
    if (fromHi - fromLo > 2 * room) return std::clamp(centre, lead - fromHi + room, lead - fromLo - room);
    if (fromHi > fromLo) return std::clamp(centre, lead - fromHi, lead - fromLo);
    return lead - (fromLo + fromHi) / 2;
}

}  // namespace

// The heaviest member (the player's fighter) is kept whole in its area of the view (all of it
// unless a screen covers part): when the group is wider than the farthest view, or the area is
// a band of the view, the centre slides toward it as far as needed.
Vector3 CameraGroupFollower::keepLeadInView(Vector3 centre, float halfWidth, float halfHeight) const {
    const CameraGroupMember* lead = nullptr;
    for (const CameraGroupMember& m : group->members())
        if (m.target && m.weight > 0 && (!lead || m.weight > lead->weight)) lead = &m;
    if (!lead) return centre;
    const Vector3 p = lead->target->position();
    const float room = lead->radius + margin;
    centre.x = KeepInArea(centre.x, p.x, halfWidth, leadAreaMin.x, leadAreaMax.x, room);
    centre.y = KeepInArea(centre.y, p.y, halfHeight, leadAreaMin.y, leadAreaMax.y, room);
    return centre;
}

void CameraGroupFollower::FreeLeadArea() {
    leadAreaMin = {0, 0};
    leadAreaMax = {1, 1};
}

// Does nothing for a perspective camera, whose zoom is already part of the goal position.
void CameraGroupFollower::applyZoom(float zoom) {
    if (Camera* cam = camera(); cam && cam->orthographic) cam->orthographicSize = zoom;
}

void CameraGroupFollower::Snap() {
    Vector3 p;
    float zoom;
    if (!Goal(p, zoom)) return;
    transform()->setPosition(p);
    applyZoom(zoom);
}

// Searches only when no group was assigned, and only once; a group created later has to be
// assigned.
void CameraGroupFollower::Start() {
    if (!group) group = world().FindObjectOfType<CameraTargetGroup>();
}

void CameraGroupFollower::LateUpdate() {
    Vector3 p;
    float zoom;
    if (!Goal(p, zoom)) return;
    // The first frame with someone to frame starts framed: no glide in from where the camera
    // was placed, with the player's fighter off-screen meanwhile.
    if (!framed_) {
        framed_ = true;
        transform()->setPosition(p);
        applyZoom(zoom);
        return;
    }
    const float dt = Time::deltaTime();
    const float k = dampingTime > 0 ? 1 - std::exp(-dt * 3 / dampingTime) : 1;
    const Vector3 now = transform()->position();
    transform()->setPosition(now + (p - now) * k);
    const float z = currentZoom();
    applyZoom(z + (zoom - z) * k);
}

SK_REFLECT(CameraGroupFollower) {
    SK_FIELDS(group, margin, dampingTime, minDistance, maxDistance, minOrthographicSize, maxOrthographicSize, leadAreaMin,
              leadAreaMax);
    SK_METHODS(Snap, FreeLeadArea);
}

}  // namespace sk
