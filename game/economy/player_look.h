#pragma once
// Looks loaded by number from the template store: each look keeps its number under its own
// preferences key, and the template "<resourcesPath>/<name><number>" is placed on its holder.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_macros.h"

namespace sk {
class GameObject;
}

namespace game {

struct LookObject {
    SK_RECORD(LookObject)
    std::string name;
    int32_t idInUse = 0;
    sk::Ref<sk::GameObject> holder;
    std::string resourcesPath;

    void SetToUse() const;
    // The placed copy, or null when there is no such template.
    sk::GameObject* CheckAndLoad() const;
};

class PlayerLook : public sk::Component {
    SK_OBJECT(PlayerLook, sk::Component)
public:
    std::vector<LookObject> lookObjects;

    void OnEnable() override;
    void Start() override;
};

}  // namespace game
