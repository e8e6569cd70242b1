#pragma once
// Flashes a fighter's or an obstacle's meshes when hit, and turns a dead fighter to its death look.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Material;
class MeshRenderer;
}  // namespace sk

namespace game {

class IHealthHandler;

class BlipMe : public sk::Component {
    SK_OBJECT(BlipMe, sk::Component)
public:
    BlipMe();
    ~BlipMe() override;

    sk::Ref<sk::Material> blipMaterial;   // unset: a renderer's own look (no visible flash)
    sk::Ref<sk::Material> deathMaterial;

    void BlipMeshRenderers();
    void OnDied();
    void SimpleBlip();
    // A look applied to one of the renderers after the flash took its copies (a bought suit,
    // a roster colour) becomes what the flash fades back to.
    void LookApplied(const sk::MeshRenderer* renderer);
    // The BlipMe of the fighter or obstacle a renderer belongs to, or null.
    static BlipMe* Of(sk::Component* part);
    bool died() const { return died_; }
    size_t rendererCount() const { return myMeshRenderers_.size(); }
    bool ready() const { return ready_; }

    void Start() override;

private:
    sk::Routine StartUp();
    sk::Routine SimpleBlipOneMeshRenderer();
    sk::Routine MyMeshRenderersBlipMatArray();
    sk::Routine MyMeshRenderersBlipOnDeath();
    // Renderer i's material blended from `from` (its own look when null) toward its start look.
    void flash(size_t i, const sk::Material* from, float t);
    void restore(size_t i);

    bool died_ = false;
    bool ready_ = false;
    std::vector<sk::Ref<sk::MeshRenderer>> myMeshRenderers_;
    std::vector<std::unique_ptr<sk::Material>> startMaterials_;
    sk::Ref<IHealthHandler> healthHandler_;
};

}  // namespace game
