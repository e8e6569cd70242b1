#pragma once
// Gives the arena the next sky when a change is due (set after a knockout victory), so each
// tournament looks a little different.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Material;
}

namespace game {

class BoolValue;
class IntValue;

class SkyBoxChange : public sk::Component {
    SK_OBJECT(SkyBoxChange, sk::Component)
public:
    std::vector<sk::Ref<sk::Material>> skyboxMat;
    sk::Ref<BoolValue> pendingSkyboxChange;
    sk::Ref<IntValue> skyBoxIndex;

    void Start() override;
};

}  // namespace game
