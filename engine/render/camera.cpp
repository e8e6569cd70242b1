/*
 * Builds a camera's view and projection matrices and converts points between world, viewport (0 to
 * 1 across the picture) and screen pixels. World points pass through both cached matrices; the way
 * back rebuilds the view-space point from the lens settings and inverts the view matrix alone.
 * Screen conversions go through the viewport ones, so they follow the size of the target texture
 * or the screen. Drawing and registration are passed to the world's RenderSystem and skipped when
 * it has none.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace sk {

// Remembers the first enabled camera but keeps looking, so a tagged one later in the list still
// wins. Null without a current world or an enabled camera.
Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : world->FindObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

int Camera::pixelWidth() const {
    if (RenderTexture* t = targetTexture.get()) return t->width;
    return Screen::width();
}

int Camera::pixelHeight() const {
    if (RenderTexture* t = targetTexture.get()) return t->height;
    return Screen::height();
}

// An override of zero or less counts as unset, which ResetAspect relies on. A 540 by 960 target
// gives 0.5625, and a target without height gives 1 instead of a division by zero.
float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

// The reference points into the cache, so its contents change when this is called again after a
// move; copy the matrix to keep it. A point 10 units ahead of the camera gets view z = -10.
const Matrix4& Camera::worldToCameraMatrix() const {
    const Vector3 position = transform()->position();
    const Quaternion rotation = transform()->rotation();
    if (!view_.valid || position != view_.position || rotation != view_.rotation) {
        // The inverse of a placement without scale: the opposite turn after the opposite move.
        view_.matrix = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::mat4_cast(glm::conjugate(rotation)) *
                       glm::translate(Matrix4(1), -position);
        view_.position = position;
        view_.rotation = rotation;
        view_.valid = true;
    }
    return view_.matrix;
}

const Matrix4& Camera::projectionMatrix() const {
    // The settings are public fields that change without a setter, so staleness is found by
    // comparing them all. Any new input to the matrix must join the key.
    const Projection::Key key{orthographic, fieldOfView, orthographicSize, nearClipPlane, farClipPlane, aspect()};
    if (!projection_.valid || !(key == projection_.key)) {
        const float a = key.aspect;
        projection_.matrix = orthographic ? glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                                       orthographicSize, nearClipPlane, farClipPlane)
                                          : glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
        projection_.key = key;
        projection_.valid = true;
    }
    return projection_.matrix;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = projectionMatrix() * view;
    const float w = orthographic ? 1.0f : clip.w;
    // In perspective w is the distance in front of the camera, so a point level with it has no
    // projection and is reported at the centre. Behind the camera w is negative and x and y come
    // out mirrored; callers must check the sign of z.
    if (std::abs(w) < 1e-12f) return {0.5f, 0.5f, -view.z};
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

// In perspective the visible half height grows with depth: at 60 degrees and z = 10 it is tan(30°)
// * 10, about 5.77, so viewport y = 1 lies that far above the view axis. At z = 0 all points fall
// on the camera itself.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, d = viewport.z;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, -d};
    } else {
        const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * d;
        view = {nx * halfHeight * aspect(), ny * halfHeight, -d};
    }
    return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(view, 1));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const int w = pixelWidth(), h = pixelHeight();
    return {w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Takes two points under the same pixel, one unit of depth apart, which serves both projections.
// Depth is measured along the view axis, so off-centre the two are more than one unit apart in
// perspective and the difference must be normalized.
void Camera::ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const {
    origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    const Vector3 far = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    direction = glm::normalize(far - origin);
}

void Camera::Render() {
    if (RenderSystem* rs = RenderSystem::Find(world())) rs->RenderCamera(*this);
}

void Camera::OnParticipationChanged(bool participating) {
    if (RenderSystem* rs = RenderSystem::Find(world())) rs->cameras().Set(this, participating);
}

SK_REFLECT(Camera) {
    SK_FIELDS(orthographic, fieldOfView, orthographicSize, nearClipPlane, farClipPlane, clearFlags, backgroundColor,
              targetTexture, depth);
    SK_METHODS(Render, ResetAspect);
}

}  // namespace sk
