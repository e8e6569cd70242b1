#pragma once
// A bonus pickup left by a dead fighter: health, armour or money, chosen when it appears, and
// given to the first living fighter that touches it.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class SoundEffect;
}

namespace game {

class IntValue;

enum class PickupType : int32_t { Health = 0, Armor = 1, Money = 2 };

class PickupHandler : public sk::Component {
    SK_OBJECT(PickupHandler, sk::Component)
public:
    // "type" in content; the engine's own type() takes the member name.
    PickupType pickupType = PickupType::Money;
    sk::Ref<sk::GameObject> health, armor, money;  // the look of each kind
    int32_t healthValue = 30;
    int32_t armorValue = 50;
    float armorTimer = 8;
    int32_t moneyValue = 25;
    sk::Ref<IntValue> mainScore;
    // Heard where it is taken, one for each kind.
    sk::Ref<sk::SoundEffect> healthSound, armorSound, moneySound;

    // Shows the look of `kind` only.
    void ShowKind(PickupType kind);

    void Start() override;
    void OnCollisionEnter(const sk::Collision& collision) override;
    void OnTriggerEnter(sk::Collider* other) override;

private:
    void touchedBy(sk::GameObject* other);
    bool taken_ = false;
};

}  // namespace game

SK_ENUM_NAMES(game::PickupType, {game::PickupType::Health, "Health"}, {game::PickupType::Armor, "Armor"},
              {game::PickupType::Money, "Money"})
