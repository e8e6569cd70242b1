/*
 * Keeps each transform's placement relative to its parent and works out world values on demand.
 * Setters write the local values and call touch(), which takes a new stamp from the world and
 * hands it to the whole subtree. The cached world position, rotation and matrix each remember the
 * stamp they were computed at and are recomputed through the parent chain once it differs from
 * stamp_. Code that changes a local value or parent_ must therefore end in touch(), or readers
 * keep getting old results.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace sk {

SK_REFLECT(Transform) {
    t.field("position", &Transform::localPosition_, &Transform::setLocalPosition);
    t.field("rotation", &Transform::localRotation_, &Transform::setLocalRotation);
    t.field("scale", &Transform::localScale_, &Transform::setLocalScale);
}

namespace {
// One count shared by the transforms of every world; SetParent raises it.
uint64_t parentChangeCount = 0;
}

// The newest stamp is the largest, so it is simply handed down: a change of this transform
// is a change of everything below it. Systems read stamps far more often than transforms move.
void Transform::touch() {
    World& w = gameObject()->world();
    stampBelow(++w.transformStamp_);
    // A count above zero means this move reaches a watched transform, so the watched stamp
    // follows; other moves leave it alone.
    if (watchedBelow_ > 0) w.watchedTransformStamp_ = w.transformStamp_;
}
uint64_t Transform::lastWatchedChangeStamp(const World& world) { return world.watchedTransformStamp_; }

// Adding to every ancestor too lets touch() decide from its own count, without searching the
// subtree.
void Transform::Watch(int delta) {
    for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ += delta;
}
void Transform::stampBelow(uint64_t stamp) {
    stamp_ = stamp;
    for (Transform* c : children_) c->stampBelow(stamp);
}
uint64_t Transform::lastChangeStamp(const World& world) { return world.transformStamp_; }
uint64_t Transform::parentChanges() { return parentChangeCount; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    if (gameObject()->destroyRequested()) {
        // It goes with the hierarchy it was in when its destruction was asked for.
        log::Warning("SetParent ignored: " + gameObject()->name() + " is being destroyed");
        return;
    }
    // World placement and active state are read before relinking, since afterwards they would
    // follow from the new parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    const bool wasActive = gameObject()->activeInHierarchy();
    // The old ancestors give up this subtree's whole count while parent_ still leads to them, and
    // the new ones gain it below. With two watched transforms here, each old ancestor loses 2 and
    // each new one gains 2.
    if (watchedBelow_ > 0)
        for (Transform* p = parent_; p; p = p->parent_) p->watchedBelow_ -= watchedBelow_;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    ++parentChangeCount;
    if (parent_) parent_->children_.push_back(this);
    if (watchedBelow_ > 0)
        for (Transform* p = parent_; p; p = p->parent_) p->watchedBelow_ += watchedBelow_;
    gameObject()->refreshActiveInHierarchy();
    // A child lives in its parent's scene; otherwise unloading its old scene would leave it
    // pointing at a scene that is gone.
    GameObject* self = gameObject();
    if (parent_ && !self->isPrototype() && !parent_->gameObject()->isPrototype() &&
        parent_->gameObject()->scene() != self->scene())
        self->world().moveToScene(self, parent_->gameObject()->scene());
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // Dividing by the size and multiplying by the sign equals plain division, but the floor
        // avoids dividing by zero. World scale 2 under a parent of -4 gives 2 / 4 * -1 = -0.5.
        localScale_ = ws / glm::max(glm::abs(ps), Vector3(1e-6f)) * glm::sign(ps);
    }
    // Needed even when the local values were kept: the cached world values still belong to the old
    // parent.
    touch();
    gameObject()->world().onParentChanged(gameObject(), wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Taken out first, so the index counts only the other siblings: moving A to 2 in A, B, C, D
    // gives B, C, A, D. Out-of-range indexes clamp to the first or last place.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Goes down one name per step; an empty path returns this transform, and empty or "." steps are
// skipped. The first child with a matching name is taken without backtracking, so of two children
// named Body only the first is searched for Pelvis.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty() || step == ".") continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject()->name() == step) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    touch();
}

Vector3 Transform::position() const {
    // The cache stamps start at the largest value while stamp_ starts at 0, so the first read
    // computes.
    if (positionStamp_ != stamp_) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        positionStamp_ = stamp_;
    }
    return worldPosition_;
}

void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    touch();
}

Quaternion Transform::rotation() const {
    if (rotationStamp_ != stamp_) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationStamp_ = stamp_;
    }
    return worldRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    touch();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Both from the parent as it is, then one change for the whole subtree.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    touch();
}

// Multiplies axis by axis and ignores rotation, so it is only approximate for a rotated child of
// an unevenly scaled parent.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Matrix4 Transform::localToWorldMatrix() const {
    if (matrixStamp_ != stamp_) {
        // Scales, then rotates, then translates, the same order as TransformPoint.
        const Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                              glm::scale(Matrix4(1), localScale_);
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        matrixStamp_ = stamp_;
    }
    return worldMatrix_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    const Vector3 local = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint from the outermost ancestor inwards: translation, rotation, then scale.
// With scale 2 and position 1 on an axis, 3 maps to 7 there, and here 7 becomes 6, then 3.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    return unrotated / glm::max(glm::abs(localScale_), Vector3(1e-9f)) * glm::sign(localScale_);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& upDir) {
    setRotation(LookRotation(worldPoint - position(), upDir));
}

}  // namespace sk
