/*
 * Holds the components of one scene object and answers searches for them on the object itself,
 * down its children or up its parents. The tree is walked through the Transforms, each of which
 * leads back to its object. Searches pass over components with a destroy request, and the downward
 * ones stop at inactive objects unless told otherwise. The Component templates at the end forward
 * to the same searches on the owning object.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a Transform and its components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/transform.h"

namespace sk {

class Scene;

class GameObject : public Object {
    SK_OBJECT(GameObject, void)
public:
    static constexpr TypeKind kKind = TypeKind::SceneObject;
    ~GameObject() override;

    World& world() const { return *world_; }
    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool isPrototype() const { return scene_ == nullptr; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent: asked for far more often than it changes.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyRequested() const { return destroyRequested_; }

    // The object takes ownership and the caller gets a borrowed pointer. It is fetched before the
    // move, which leaves c empty.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Gives null when the type is not a component, has no create function, or creates something
    // that is not a Component.
    Component* AddComponent(const TypeInfo& type);

    // The first match in list order wins, and null means none was found.
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        return out;
    }
    // Searches depth first, the object itself before its children. An inactive object ends its
    // whole branch, since nothing below it can be active in the hierarchy.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // Starts at this object, then climbs to the root. Active state plays no part, so a component
    // on an inactive parent is found too.
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o;) {
            if (T* t = o->GetComponent<T>()) return t;
            Transform* p = o->transform_->parent();
            o = p ? p->gameObject() : nullptr;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    // Made by the world only (World::CreateGameObject, Instantiate, the content loader).
    explicit GameObject(World* world, std::string name = "GameObject");
    friend class World;
    friend class Component;
    friend class Transform;
    // One vector is passed down the recursion, so an object's matches come before those of its
    // children and no lists are merged.
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);
    // Works out activeInHierarchy_ from the parent's, and the children's in turn.
    void refreshActiveInHierarchy();

    World* world_;
    Scene* scene_ = nullptr;
    // Borrowed: the Transform is owned by components_, where the constructor puts it.
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // The object's own switch. It can be true while activeInHierarchy_ is false, when some parent
    // is switched off.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // Components keep the address of this flag from the moment they are attached, so setting it
    // here is visible to them all at once.
    bool destroyRequested_ = false;
    bool dontDestroyOnLoad_ = false;
};

// These bodies need the complete GameObject, so they stand after the class.
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inactive) const {
    return gameObject_->GetComponentInChildren<T>(inactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inactive) const {
    return gameObject_->GetComponentsInChildren<T>(inactive);
}

}  // namespace sk
