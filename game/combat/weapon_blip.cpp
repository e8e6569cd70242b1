/*
 * Makes a gun's renderers swing between their own look and a pulse material while ammunition is
 * low. Start pairs each renderer with a copy of its starting material and subscribes to the
 * shooter's callbacks. A shot that finds the clip low sets blip_ and starts the routine; depletion
 * clears blip_, which moves the routine from pulsing to fading back.
 */
#include "game/combat/weapon_blip.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/core/utility.h"

namespace game {

SK_REFLECT(WeaponBlip) {
    SK_FIELDS(blipMaterial, blipSpeed, clipCriteria);
    SK_METHODS(LowAmmoBlip, WeaponDepleted);
}

// Constructor and destructor are defined here because the header only declares sk::Material, and
// unique_ptr needs the full type to delete it.
WeaponBlip::WeaponBlip() = default;
WeaponBlip::~WeaponBlip() = default;

void WeaponBlip::Start() {
    bsh_ = GetComponentInParent<BulletShootHandler>();
    BulletShootHandler* shooter = bsh_.get();
    if (!shooter) return;
    firedId_ = shooter->OnGunFiredCallbacks.Add(this, [this] { LowAmmoBlip(); });
    shooter->OnDepletedAmmo.Add(this, [this] { WeaponDepleted(); });
    for (sk::MeshRenderer* r : GetComponents<sk::MeshRenderer>())
        if (const sk::Material* m = r->drawnMaterial()) {
            // The two vectors grow together, so index i means the same renderer in both; a
            // renderer with no drawn material is in neither.
            myMeshRenderers_.emplace_back(r);
            startMaterials_.push_back(m->Clone());
        }
}

void WeaponBlip::LowAmmoBlip() {
    BulletShootHandler* shooter = bsh_.get();
    // With clipCriteria at 5, a clip of 5 does not pulse yet and a clip of 4 does. The blip_ test
    // keeps a second routine from starting during the pulse.
    if (!shooter || blip_ || shooter->clipSize >= clipCriteria) return;
    blip_ = true;
    shooter->OnGunFiredCallbacks.Remove(firedId_);  // one pulse per gun
    StartRoutine(SimpleBlipOneMeshRenderer());
}

void WeaponBlip::WeaponDepleted() { blip_ = false; }

sk::Routine WeaponBlip::SimpleBlipOneMeshRenderer() {
    float cntr = 0;
    while (blip_) {
        cntr += sk::Time::deltaTime();
        if (const sk::Material* pulse = blipMaterial.get()) {
            // Maps the sine from -1..1 to a blend weight of 0..1: a sine of 0 gives 0.5, an even
            // mix. At the default speed of 20 that is about 3.2 pulses per second.
            const float t = Utility::RemapValues(-1, 1, 0, 1, std::sin(cntr * blipSpeed));
            for (size_t i = 0; i < myMeshRenderers_.size(); ++i)
                if (sk::MeshRenderer* r = myMeshRenderers_[i].get()) r->material()->Lerp(*pulse, *startMaterials_[i], t);
        }
        co_await sk::NextFrame();
    }
    float cntrBack = 0;
    // Each frame blends from the current look, not from the look at the start of the fade, so the
    // fade runs ahead of a straight line. With steps of 0.1 s the weights are 0.2, 0.4 and 0.6,
    // leaving 0.8, 0.48 and then 0.19 of the difference.
    do {
        cntrBack += sk::Time::deltaTime();
        const float t = Utility::RemapValues(0, 0.5f, 0, 1, cntrBack);
        for (size_t i = 0; i < myMeshRenderers_.size(); ++i)
            if (sk::MeshRenderer* r = myMeshRenderers_[i].get()) {
                sk::Material* own = r->material();
                // Lerp writes into the renderer's own material, so the starting side of the blend
                // has to be a separate copy.
                const auto current = own->Clone();
                own->Lerp(*current, *startMaterials_[i], t);
            }
        co_await sk::NextFrame();
    } while (cntrBack <= 0.5f);
    if (!myMeshRenderers_.empty())
        if (sk::MeshRenderer* r = myMeshRenderers_[0].get()) r->setMaterial(startMaterials_[0].get());
}

}  // namespace game
