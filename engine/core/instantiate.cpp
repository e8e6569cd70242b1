// Copying a hierarchy: objects, transforms and every reflected field, with references into
// the copied hierarchy pointing at the copy.
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace sk {

namespace {

struct CopyPair {
    const GameObject* source;
    GameObject* copy;
};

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
    return Instantiate(source, parent->TransformPoint(st->localPosition()), parent->rotation() * st->localRotation(),
                       parent);
}

GameObject* World::Instantiate(const GameObject* source, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    if (!source || !source->alive()) return nullptr;
    Scene* scene = parent ? parent->gameObject()->scene() : scenes_->activeScene();
    if (!scene) scene = scenes_->CreateScene("Untitled");

    WakeBatch batch(*this);
    std::vector<GameObject*> sources;
    collectSubtree(const_cast<GameObject*>(source), sources);
    CloneContext ctx;
    std::vector<CopyPair> pairs;
    std::vector<std::pair<const Component*, Component*>> components;
    for (GameObject* s : sources) {
        GameObject* c = createObject(s->name(), scene);
        c->tag_ = s->tag_;
        c->layer_ = s->layer_;
        c->activeSelf_ = s->activeSelf_;
        ctx.copies[s] = c;
        ctx.copies[s->transform()] = c->transform();
        if (s != source) {
            auto* copiedParent = static_cast<GameObject*>(ctx.copies.at(s->transform()->parent()->gameObject()));
            c->transform()->SetParent(copiedParent->transform(), false);
        }
        Transform* ct = c->transform();
        const Transform* stf = s->transform();
        ct->localPosition_ = stf->localPosition_;
        ct->localRotation_ = stf->localRotation_;
        ct->localScale_ = stf->localScale_;
        pairs.push_back({s, c});
    }
    for (auto& [s, c] : pairs)
        for (auto& comp : s->components_) {
            if (comp.get() == s->transform() || comp->destroyRequested_) continue;
            const TypeInfo& type = comp->type();
            if (!type.create) continue;
            Component* copy = c->AddComponent(type);
            if (!copy) continue;
            ctx.copies[comp.get()] = copy;
            components.emplace_back(comp.get(), copy);
        }
    for (auto& [s, c] : components) copyFields(*s, *c, ctx);

    GameObject* root = pairs.front().copy;
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->setLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
    root->transform()->setRotation(rotation);
    for (auto& [s, c] : pairs) pendingWake_.push_back(c);
    return root;
}

}  // namespace sk
