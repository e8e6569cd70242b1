#pragma once
// Puts out a fighter's jet-pack flames when the fighter dies.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class ParticleSystem;
}

namespace game {

class IHealthHandler;

class JetPackControll : public sk::Component {
    SK_OBJECT(JetPackControll, sk::Component)
public:
    void DisableJetpackOnDeath();

    void Start() override;

private:
    sk::Ref<IHealthHandler> healthHandler_;
    std::vector<sk::Ref<sk::ParticleSystem>> propulsion_;
};

}  // namespace game
