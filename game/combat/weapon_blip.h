#pragma once
// Pulses a gun when its clip runs low, and fades it back once the gun is empty.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Material;
class MeshRenderer;
}  // namespace sk

namespace game {

class BulletShootHandler;

class WeaponBlip : public sk::Component {
    SK_OBJECT(WeaponBlip, sk::Component)
public:
    WeaponBlip();
    ~WeaponBlip() override;

    sk::Ref<sk::Material> blipMaterial;
    float blipSpeed = 20;      // radians per second of the pulse's sine
    int32_t clipCriteria = 5;  // pulse from the first shot that finds fewer rounds than this

    bool blip() const { return blip_; }
    void LowAmmoBlip();
    void WeaponDepleted();

    void Start() override;

private:
    sk::Routine SimpleBlipOneMeshRenderer();

    bool blip_ = false;
    sk::Ref<BulletShootHandler> bsh_;
    sk::CallbackId firedId_ = 0;
    std::vector<sk::Ref<sk::MeshRenderer>> myMeshRenderers_;
    std::vector<std::unique_ptr<sk::Material>> startMaterials_;
};

}  // namespace game
