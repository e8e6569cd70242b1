#pragma once
// A fighter's health and armour: takes damage, decides death, and tells the referee, the health
// bar, the popups and the haptics through events.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace sk {
class MeshRenderer;
class SoundEffect;
}

namespace game {

class GameEvent;
class BoolValue;
class FloatValue;

class HealthHandler : public sk::Component, public IHealthHandler {
    SK_OBJECT(HealthHandler, sk::Component)
public:
    HealthHandler();
    ~HealthHandler() override;

    // The start health only with onBoarding; otherwise the ability reader's value replaces it.
    int32_t health = 100;
    int32_t armor = 0;
    sk::Ref<sk::MeshRenderer> baseColor;  // its material's colour is the health bar's
    sk::Ref<GameEvent> OnHealthHandlerChanged;
    sk::Ref<GameEvent> OnHealthTrackerNeeded;
    sk::Ref<GameEvent> OnLightImpactRequest;
    sk::Ref<GameEvent> OnPopupRequested;
    sk::Ref<GameEvent> OnKillPopupFeedback;
    sk::Ref<GameEvent> OnPlayerKilledAi;
    sk::Ref<BoolValue> gameStarted;
    // Heard where the fighter is: a hit on the body, a hit the armour took, the knock-out.
    sk::Ref<sk::SoundEffect> hitSound;
    sk::Ref<sk::SoundEffect> armourHitSound;
    sk::Ref<sk::SoundEffect> knockOutSound;
    bool playerOrAI = false;
    bool INDESTRUCTABLE = false;
    bool onBoarding = false;

    void Damage(int32_t amount, ITarget* sender) override;
    int32_t Health() const override { return health; }
    void Health(int32_t value) override;
    int32_t Armor() const override { return armor; }
    void Armor(int32_t value) override;
    bool Dead() const override { return dead_; }
    void Dead(bool value) override { dead_ = value; }
    bool PlayerAi() const override { return playerOrAI; }
    void PlayerAi(bool value) override { playerOrAI = value; }
    sk::Transform* GetMyTransform() override { return transform(); }
    sk::CallbackList<>& OnDied() override { return onDied_; }
    void OnDied(sk::CallbackList<> list) override { onDied_ = std::move(list); }
    sk::CallbackList<>& OnHit() override { return onHit_; }
    void OnHit(sk::CallbackList<> list) override { onHit_ = std::move(list); }

    // Health as a fraction of the start health; made by this fighter, for its health bar.
    FloatValue* healthTracker() const { return healthTracker_.get(); }
    int32_t startHealth() const { return startHealth_; }
    int32_t DamageDealt() const { return damageDealt_; }
    ITarget* sender() const { return sender_.get(); }
    // True once announced alive to the referee.
    bool announced() const { return announced_; }

    void Start() override;

private:
    sk::Routine StartUp();
    bool senderIsPlayer() const;
    void playSound(sk::SoundEffect* sound);

    std::unique_ptr<FloatValue> healthTracker_;
    sk::Ref<IAbilityReader> aReader_;
    sk::Ref<ITarget> sender_;
    sk::Ref<ITarget> mytarget_;
    sk::CallbackList<> onDied_;
    sk::CallbackList<> onHit_;
    bool dead_ = false;
    bool announced_ = false;
    int32_t damageDealt_ = 0;
    int32_t startHealth_ = 100;
};

}  // namespace game
