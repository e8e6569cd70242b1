#pragma once
// A view into the world: perspective or orthographic, drawn to the screen or a render texture.
// Screen points are in pixels from the bottom-left corner; z is the distance in front of the
// camera in world units.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
    SK_OBJECT(Camera, Component)
public:
    bool orthographic = false;
    float fieldOfView = 60;  // vertical, degrees
    float orthographicSize = 5;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    Ref<RenderTexture> targetTexture;
    float depth = 0;  // cameras draw in increasing depth

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();

    // Width over height: set explicitly, else the target's.
    float aspect() const;
    void setAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Left-handed world to a right-handed GL view (the camera looks down its +Z). Both are kept
    // until the camera moves or a setting changes: the HUD projects dozens of points a frame.
    const Matrix4& worldToCameraMatrix() const;
    const Matrix4& projectionMatrix() const;  // GL clip space

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // The ray from the camera through the screen point: origin on the near plane, unit direction.
    void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const;

    // Draws this camera once, now (into targetTexture when set).
    void Render();

    void OnParticipationChanged(bool participating) override;

private:
    float aspectOverride_ = 0;
    struct View {
        bool valid = false;
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Matrix4 matrix{1};
    };
    struct Projection {
        struct Key {
            bool orthographic;
            float fieldOfView, orthographicSize, nearClipPlane, farClipPlane, aspect;
            bool operator==(const Key&) const = default;
        };
        bool valid = false;
        Key key{};
        Matrix4 matrix{1};
    };
    mutable View view_;
    mutable Projection projection_;
};

}  // namespace sk

SK_ENUM_NAMES(sk::CameraClearFlags, {sk::CameraClearFlags::Skybox, "Skybox"},
              {sk::CameraClearFlags::SolidColor, "SolidColor"}, {sk::CameraClearFlags::Depth, "Depth"},
              {sk::CameraClearFlags::Nothing, "Nothing"})
