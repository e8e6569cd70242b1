#pragma once
// Collision shapes. A collider under a Rigidbody (on its object, or on a child without a body
// of its own) is part of that body; one without a body is static. A trigger reports overlaps
// and never pushes.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sk {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

struct PhysicMaterial {
    SK_RECORD(PhysicMaterial)
    float friction = 0.6f;
    float bounciness = 0;
};

class Collider : public Component {
    SK_OBJECT(Collider, Component)
public:
    ~Collider() override;
    virtual ColliderShape shapeType() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& c);
    const PhysicMaterial& material() const { return material_; }
    void setMaterial(const PhysicMaterial& m);

    // The body this collider belongs to while it takes part in the world (null: static).
    Rigidbody* attachedRigidbody() const;
    // Closest point of the collider to a world point (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;

    void OnParticipationChanged(bool participating) override;
    void OnDestroyRequested() override;
    void OnDestroy() override;

protected:
    void changed();  // shape settings changed: rebuild the collider in the world

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vector3 center_{0, 0, 0};
    PhysicMaterial material_;
    PhysicsWorld* physics_ = nullptr;  // set while the collider is in a physics world
};

class BoxCollider : public Collider {
    SK_OBJECT(BoxCollider, Collider)
public:
    ColliderShape shapeType() const override { return ColliderShape::Box; }
    Vector3 size() const { return size_; }
    void setSize(const Vector3& s);

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
    SK_OBJECT(SphereCollider, Collider)
public:
    ColliderShape shapeType() const override { return ColliderShape::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
    SK_OBJECT(CapsuleCollider, Collider)
public:
    ColliderShape shapeType() const override { return ColliderShape::Capsule; }
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }  // end to end, caps included
    void setHeight(float h);
    int direction() const { return direction_; }  // 0 = X, 1 = Y, 2 = Z
    void setDirection(int d);

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace sk
