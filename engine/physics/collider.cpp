/*
 * Holds the settings of the collision shapes and moves each collider in and out of its world's
 * PhysicsWorld. physics_ is non-null just while the collider is in: it guards against a double add
 * or remove, and queries fall back to a plain answer without it. Setters store the value first and
 * then call changed, which acts at once inside the world and does nothing outside, where the next
 * join adds the collider as it then stands.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"

namespace sk {

SK_REFLECT(PhysicMaterial) {
    SK_FIELDS(friction, bounciness);
}

SK_REFLECT(Collider) {
    t.field("isTrigger", &Collider::isTrigger_, &Collider::setIsTrigger);
    t.field("center", &Collider::center_, &Collider::setCenter);
    t.field("material", &Collider::material_, &Collider::setMaterial);
}

SK_REFLECT(BoxCollider) { t.field("size", &BoxCollider::size_, &BoxCollider::setSize); }
SK_REFLECT(SphereCollider) { t.field("radius", &SphereCollider::radius_, &SphereCollider::setRadius); }
SK_REFLECT(CapsuleCollider) {
    t.field("radius", &CapsuleCollider::radius_, &CapsuleCollider::setRadius);
    t.field("height", &CapsuleCollider::height_, &CapsuleCollider::setHeight);
    t.field("direction", &CapsuleCollider::direction_, &CapsuleCollider::setDirection);
}

Collider::~Collider() {
    // Reached with physics_ set only if the collider never left in the ordinary way; Teardown then
    // drops its pairs and queues no exits.
    if (physics_) physics_->removeCollider(this, PhysicsWorld::Removal::Teardown);
}

void Collider::OnParticipationChanged(bool participating) {
    if (participating) {
        if (physics_ || destroyRequested()) return;
        physics_ = &PhysicsWorld::Of(world());
        physics_->addCollider(this);
    } else if (physics_) {
        PhysicsWorld* p = physics_;
        physics_ = nullptr;
        p->removeCollider(this, PhysicsWorld::Removal::Leave);
    }
}

void Collider::OnDestroyRequested() { OnParticipationChanged(false); }

// The partners must hear their exit while this collider can still be looked at.
void Collider::OnDestroy() {
    if (PhysicsWorld* p = PhysicsWorld::Find(world())) p->deliverPendingExits();
}

// Takes the collider out and puts it back instead of altering it in place. Rebuild leaves the
// touching pairs alone, so partners that still touch at the next step hear a stay, not an exit and
// a new enter.
void Collider::changed() {
    if (!physics_) return;
    physics_->removeCollider(this, PhysicsWorld::Removal::Rebuild);
    physics_->addCollider(this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    changed();
}

void Collider::setCenter(const Vector3& c) {
    center_ = c;
    changed();
}

void Collider::setMaterial(const PhysicMaterial& m) {
    material_ = m;
    changed();
}

Rigidbody* Collider::attachedRigidbody() const { return physics_ ? physics_->attachedBody(this) : nullptr; }

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    return physics_ ? physics_->colliderClosestPoint(this, point) : point;
}

void BoxCollider::setSize(const Vector3& s) {
    size_ = s;
    changed();
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    changed();
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    changed();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    changed();
}

void CapsuleCollider::setDirection(int d) {
    direction_ = d;
    changed();
}

}  // namespace sk
