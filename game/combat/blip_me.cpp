/*
 * Blends renderers' materials over a few frames: from the flash material back to a saved look on a
 * hit, or toward the death material on death. StartUp subscribes to the health handler and saves a
 * copy of each look, and ready_ holds every blend back until those copies exist. The routines
 * share the renderers' own materials, so a hit flash that ends after death has to start the death
 * blend again.
 */
#include "game/combat/blip_me.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/contracts.h"

namespace game {

namespace {
constexpr float kFlashSeconds = 0.2f;
}

SK_REFLECT(BlipMe) {
    SK_FIELDS(blipMaterial, deathMaterial);
    SK_METHODS(BlipMeshRenderers, OnDied, SimpleBlip);
}

BlipMe::BlipMe() = default;
BlipMe::~BlipMe() = default;

void BlipMe::Start() { StartRoutine(StartUp()); }

sk::Routine BlipMe::StartUp() {
    // Looks put on during this wait are already in the copies taken below; later ones have to come
    // through LookApplied.
    co_await sk::Seconds(0.4f);
    healthHandler_ = transform()->root()->gameObject()->GetComponent<IHealthHandler>();
    if (IHealthHandler* h = healthHandler_.get()) {
        h->OnHit().Add(this, [this] { BlipMeshRenderers(); });
        h->OnDied().Add(this, [this] { OnDied(); });
    }
    for (sk::MeshRenderer* r : GetComponentsInChildren<sk::MeshRenderer>(true)) {
        const sk::Material* m = r->drawnMaterial();
        if (!m) continue;
        // The two lists grow together, because index i must name a renderer and its saved look in
        // both. Renderers that draw no material are left out of both.
        myMeshRenderers_.emplace_back(r);
        startMaterials_.push_back(m->Clone());
    }
    ready_ = true;
}

void BlipMe::BlipMeshRenderers() {
    if (ready_) StartRoutine(MyMeshRenderersBlipMatArray());
}
void BlipMe::SimpleBlip() {
    if (ready_) StartRoutine(SimpleBlipOneMeshRenderer());
}
void BlipMe::OnDied() {
    died_ = true;
    if (ready_) StartRoutine(MyMeshRenderersBlipOnDeath());
}

void BlipMe::LookApplied(const sk::MeshRenderer* renderer) {
    for (size_t i = 0; i < myMeshRenderers_.size(); ++i) {
        if (myMeshRenderers_[i].get() != renderer) continue;
        const sk::Material* look = renderer->sharedMaterial.get();
        if (look) startMaterials_[i] = look->Clone();
    }
}

BlipMe* BlipMe::Of(sk::Component* part) {
    if (!part) return nullptr;
    return part->transform()->root()->gameObject()->GetComponent<BlipMe>();
}

void BlipMe::flash(size_t i, const sk::Material* from, float t) {
    sk::MeshRenderer* r = myMeshRenderers_[i].get();
    if (!r) return;
    sk::Material* own = r->material();
    if (from) {
        own->Lerp(*from, *startMaterials_[i], t);
    } else {
        // The blend writes into own, so its starting end is read from a copy.
        const auto current = own->Clone();
        own->Lerp(*current, *startMaterials_[i], t);
    }
}

void BlipMe::restore(size_t i) {
    if (sk::MeshRenderer* r = myMeshRenderers_[i].get()) r->setMaterial(startMaterials_[i].get());
}

sk::Routine BlipMe::MyMeshRenderersBlipMatArray() {
    float cntr = 0;
    do {
        cntr += sk::Time::deltaTime();
        for (size_t i = 0; i < myMeshRenderers_.size(); ++i) flash(i, blipMaterial.get(), cntr / kFlashSeconds);
        co_await sk::NextFrame();
    } while (cntr <= kFlashSeconds);
    // The last blend rarely lands exactly on the saved look, so it is put back outright.
    for (size_t i = 0; i < myMeshRenderers_.size(); ++i) restore(i);
    // The restore above has just wiped any death look applied meanwhile.
    if (died_) StartRoutine(MyMeshRenderersBlipOnDeath());
}

sk::Routine BlipMe::SimpleBlipOneMeshRenderer() {
    // flash indexes the lists unchecked, so an empty list has to stop here.
    if (myMeshRenderers_.empty()) co_return;
    float cntr = 0;
    do {
        cntr += sk::Time::deltaTime();
        flash(0, blipMaterial.get(), cntr / kFlashSeconds);
        co_await sk::NextFrame();
    } while (cntr <= kFlashSeconds);
    restore(0);
}

sk::Routine BlipMe::MyMeshRenderersBlipOnDeath() {
    const sk::Material* death = deathMaterial.get();
    float cntr = 0;
    do {
        cntr += sk::Time::deltaTime();
        if (death)
            for (auto& ref : myMeshRenderers_)
                if (sk::MeshRenderer* r = ref.get()) {
                    sk::Material* own = r->material();
                    const auto current = own->Clone();
                    // Each frame blends from the current state, so the change compounds: with 0.06
                    // s frames t runs 0.3, 0.6, 0.9, leaving 0.7 x 0.4 x 0.1, about 3 percent, of
                    // the old look before the final pass at 1.2. There is no restore afterwards,
                    // so the death look stays.
                    own->Lerp(*current, *death, cntr / kFlashSeconds);
                }
        co_await sk::NextFrame();
    } while (cntr <= kFlashSeconds);
}

}  // namespace game
