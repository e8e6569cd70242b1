#pragma once
// Position, rotation and scale of a scene object, local to its parent, and its ordered children.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sk {

class Transform : public Component {
    SK_OBJECT(Transform, Component)
public:
    Transform* parent() const { return parent_; }
    // Keeps the world placement unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Find(std::string_view path) const;  // "Body/Pelvis", relative to this
    Transform* root();
    bool IsChildOf(const Transform* other) const;  // true for itself too

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(QuaternionFromEuler(e)); }

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
    void setEulerAngles(const Vector3& e) { setRotation(QuaternionFromEuler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * axis::forward; }
    Vector3 up() const { return rotation() * axis::up; }
    Vector3 right() const { return rotation() * axis::right; }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    void Translate(const Vector3& delta) { setPosition(position() + delta); }
    void LookAt(const Vector3& worldPoint, const Vector3& up = axis::up);

    // Counts every change of this transform or an ancestor; systems use it to notice moves.
    uint64_t changeStamp() const { return stamp_; }
    // The stamp of the latest change of any transform in `world`: nothing there moved while it
    // stays the same.
    static uint64_t lastChangeStamp(const World& world);
    // A system that must notice moves of this transform watches it (+1, and -1 when done):
    // lastWatchedChangeStamp then changes when it or an ancestor moves, and only then.
    void Watch(int delta);
    static uint64_t lastWatchedChangeStamp(const World& world);
    // Counts every change of any transform's parent: layouts that depend on parents only redo
    // their work when it moves.
    static uint64_t parentChanges();

private:
    friend class GameObject;
    friend class World;
    void touch();
    void stampBelow(uint64_t stamp);
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    uint64_t stamp_ = 0;  // of the latest change of this transform or an ancestor
    int watchedBelow_ = 0;  // watched transforms at or below this one
    // The world position and rotation as last worked out, valid while stamp_ is unchanged:
    // bodies, cameras and brains read them far more often than transforms move.
    mutable uint64_t positionStamp_ = ~uint64_t{0};
    mutable uint64_t rotationStamp_ = ~uint64_t{0};
    mutable Vector3 worldPosition_{0, 0, 0};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    // The same for the whole matrix: every drawn mesh asks for it every frame, most of them
    // on objects that did not move (the arena), the rest below bodies a few levels deep.
    mutable uint64_t matrixStamp_ = ~uint64_t{0};
    mutable Matrix4 worldMatrix_{1};
};

}  // namespace sk
