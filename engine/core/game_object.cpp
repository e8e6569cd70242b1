/*
 * Builds a scene object around its Transform and keeps the cached active state of a subtree in
 * step with the flags set on single objects. Later components enter through attach, which ties
 * them to their owner before the world is told.
 */
#include "engine/core/game_object.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace sk {

SK_REFLECT(GameObject) { SK_METHODS(SetActive); }

GameObject::GameObject(World* world, std::string name) : world_(world) {
    setName(std::move(name));
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->objectDestroyRequested_ = &destroyRequested_;
    // Pushed directly instead of through attach, so the world gets no onComponentAttached call for
    // the Transform.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::refreshActiveInHierarchy() {
    const Transform* p = transform_->parent();
    const bool active = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (active == activeInHierarchy_) return;  // the children already agree with it
    activeInHierarchy_ = active;
    for (Transform* child : transform_->children()) child->gameObject()->refreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the refresh overwrites it, as the world is handed the old state.
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    refreshActiveInHierarchy();
    world_->onActiveChanged(this, was);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    c->objectDestroyRequested_ = &destroyRequested_;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    world_->onComponentAttached(raw);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.kind != TypeKind::Component || !type.create) return nullptr;
    std::unique_ptr<Object> o = type.create();
    auto* c = dynamic_cast<Component*>(o.get());
    if (!c) return nullptr;
    // Released only once the cast has succeeded; on the early return above, o still frees the
    // object.
    o.release();
    attach(std::unique_ptr<Component>(c));
    return c;
}

}  // namespace sk
