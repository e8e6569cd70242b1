#pragma once
// Places one template object where the designer marked, when it starts.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Transform;
}  // namespace sk

namespace game {

class ObjectLoader : public sk::Component {
    SK_OBJECT(ObjectLoader, sk::Component)
public:
    sk::Ref<sk::GameObject> human;
    sk::Ref<sk::Transform> humanSpawnPosition;

    void Start() override;
};

}  // namespace game
