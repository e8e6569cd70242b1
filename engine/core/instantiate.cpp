// Copying a hierarchy: objects, transforms and every reflected field, with references into
// the copied hierarchy pointing at the copy.
#include "engine/core/reflection.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace sk {

namespace {

struct CopyPair {
    const GameObject* source;
    GameObject* copy;
};

// Both objects must be of the same type: the source's type drives the walk, and fromObject adjusts
// each object to the class that declares the field before the field is copied.
void copyFields(const Object& source, Object& copy, CloneContext& ctx) {
    const TypeInfo& type = source.type();
    type.forEachField([&](const FieldInfo& f, const TypeInfo& owner) {
        Object* src = const_cast<Object*>(&source);
        f.copy(owner.fromObject(&copy), owner.fromObject(src), ctx);
    });
}

}  // namespace

GameObject* World::Instantiate(const GameObject* source, Transform* parent) {
    if (!source || !source->alive()) return nullptr;
    const Transform* st = source->transform();
    // A copy of a live child becomes a root where the source is in the world.
    if (!parent) return Instantiate(source, st->position(), st->rotation(), nullptr);
    // The other overload takes a world position and turns it back into the parent's space, so the
    // copy keeps the source's local offset. With a local position of (1, 0, 0) under an unrotated,
    // unscaled parent at (5, 0, 0), it is handed (6, 0, 0) and stores (1, 0, 0).
    return Instantiate(source, parent->TransformPoint(st->localPosition()), parent->rotation() * st->localRotation(),
                       parent);
}

GameObject* World::Instantiate(const GameObject* source, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    if (!source || !source->alive()) return nullptr;
    // A parent's scene wins over the active one, and a scene is created when neither gives one.
    Scene* scene = parent ? parent->gameObject()->scene() : scenes_->activeScene();
    if (!scene) scene = scenes_->CreateScene("Untitled");

    WakeBatch batch(*this);
    std::vector<GameObject*> copies;
    GameObject* root = copyHierarchy(source, scene, nullptr, copies);
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->setLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
    root->transform()->setRotation(rotation);
    // Queued only after the root has its parent, position and rotation, while the batch is still
    // open.
    for (GameObject* c : copies) pendingWake_.push_back(c);
    return root;
}

// Here `into` plays the part of the root's copy: it gains the source's components and copied
// children, in its own scene. Local placement is taken as it stands, and nothing is added to
// pendingWake_ here.
void World::FillFromTemplate(GameObject* into, const GameObject* source) {
    std::vector<GameObject*> copies;
    copyHierarchy(source, into->scene_, into, copies);
    // The root's own settings too, as Instantiate gives them; the placing node overrides them next.
    into->setName(source->name());
    into->setTag(source->tag());
    into->setLayer(source->layer());
    Transform* t = into->transform();
    const Transform* st = source->transform();
    t->setLocalPosition(st->localPosition());
    t->setLocalRotation(st->localRotation());
    t->setLocalScale(st->localScale());
    into->SetActive(source->activeSelf());
}

// Works in three passes: objects with their transforms, then components, then fields. Fields come
// last because a reference may point anywhere in the hierarchy, so ctx.copies must already hold
// every copy made. The result is the first pair's copy, which relies on collectSubtree listing the
// source first.
GameObject* World::copyHierarchy(const GameObject* source, Scene* scene, GameObject* into,
                                 std::vector<GameObject*>& copies) {
    std::vector<GameObject*> sources;
    collectSubtree(const_cast<GameObject*>(source), sources);
    CloneContext ctx;
    std::vector<CopyPair> pairs;
    std::vector<std::pair<const Component*, Component*>> components;
    for (GameObject* s : sources) {
        GameObject* c = (s == source && into) ? into : createObject(s->name(), scene);
        if (c != into) {
            c->tag_ = s->tag_;
            c->layer_ = s->layer_;
            c->activeSelf_ = s->activeSelf_;
            c->refreshActiveInHierarchy();
            Transform* ct = c->transform();
            const Transform* stf = s->transform();
            ct->localPosition_ = stf->localPosition_;
            ct->localRotation_ = stf->localRotation_;
            ct->localScale_ = stf->localScale_;
            ct->touch();
        }
        ctx.copies[s] = c;
        ctx.copies[s->transform()] = c->transform();
        if (s != source) {
            // at() throws if the parent has no copy yet, so parents must come before their
            // children in sources.
            auto* copiedParent = static_cast<GameObject*>(ctx.copies.at(s->transform()->parent()->gameObject()));
            c->transform()->SetParent(copiedParent->transform(), false);
        }
        pairs.push_back({s, c});
        copies.push_back(c);
    }
    for (auto& [s, c] : pairs)
        for (auto& comp : s->components_) {
            // The transform was already copied by hand above, and a component waiting to be
            // destroyed is left behind.
            if (comp.get() == s->transform() || comp->destroyRequested_) continue;
            const TypeInfo& type = comp->type();
            // A type without a create function is skipped, so its component gets no entry in
            // ctx.copies.
            if (!type.create) continue;
            Component* copy = c->AddComponent(type);
            if (!copy) continue;
            ctx.copies[comp.get()] = copy;
            components.emplace_back(comp.get(), copy);
        }
    for (auto& [s, c] : components) copyFields(*s, *c, ctx);
    return pairs.front().copy;
}

}  // namespace sk
