/*
 * Takes a fighter from start-up through hits to death. Start makes the health tracker, and the
 * StartUp routine then settles the start health, waits for the game to begin and announces the
 * fighter. Damage lets armour absorb a hit or passes the reduced health to the Health setter,
 * which updates the tracker, runs the hit callbacks and decides death. The sender and amount
 * stored by Damage are what the setter uses to credit the player and fill the popup.
 */
#include "game/combat/health_handler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/audio/audio.h"
#include "engine/services/audio/sound_effect.h"
#include "game/core/game_event.h"
#include "game/core/utility.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(HealthHandler) {
    SK_FIELDS(health, armor, baseColor, OnHealthHandlerChanged, OnHealthTrackerNeeded, OnLightImpactRequest,
              OnPopupRequested, OnKillPopupFeedback, OnPlayerKilledAi, gameStarted, playerOrAI, INDESTRUCTABLE,
              onBoarding, hitSound, armourHitSound, knockOutSound);
}

HealthHandler::HealthHandler() = default;
HealthHandler::~HealthHandler() = default;

void HealthHandler::Start() {
    mytarget_ = GetComponent<ITarget>();
    healthTracker_ = std::make_unique<FloatValue>();
    healthTracker_->setName(gameObject()->name() + " health");
    healthTracker_->Name = healthTracker_->name();
    StartRoutine(StartUp());
}

// Runs over many frames: a short wait, the health value, then a frame-by-frame wait for
// gameStarted. Without a gameStarted asset that wait does not end and neither event below it is
// raised.
sk::Routine HealthHandler::StartUp() {
    co_await sk::Seconds(0.3f);
    aReader_ = GetComponent<IAbilityReader>();
    if (!onBoarding) {
        if (IAbilityReader* reader = aReader_.get()) health = reader->GetMyHealth();
        else sk::log::Error("HealthHandler on \"" + gameObject()->name() + "\" has no ability reader; keeps health " +
                            std::to_string(health));
    }
    healthTracker_->MyValue(1.0f);
    // Must follow the reader's value, because this is both the ceiling for later health changes
    // and the full mark of the health bar. With a reader value of 150, health 75 is half a bar.
    startHealth_ = health;
    while (!(gameStarted && gameStarted->Value)) co_await sk::NextFrame();
    if (OnHealthTrackerNeeded) {
        sk::Color colour;
        if (const sk::MeshRenderer* r = baseColor.get())
            if (const sk::Material* m = r->drawnMaterial()) colour = m->color;
        OnHealthTrackerNeeded->Raise(healthTracker_.get(), colour);
    }
    // Set before the event goes out, so its listeners already see announced() as true.
    announced_ = true;
    if (OnHealthHandlerChanged) OnHealthHandlerChanged->Raise(static_cast<IHealthHandler*>(this));
}

void HealthHandler::Damage(int32_t amount, ITarget* sender) {
    if (dead_ || INDESTRUCTABLE) return;
    // A gun's damage less an opponent's penalty can come out below zero: such a hit does nothing,
    // rather than heal the fighter or mend its armour.
    amount = std::max(amount, int32_t{0});
    // Stored before the health changes, since the Health setter reads both to credit a kill and to
    // show the popup.
    sender_ = sender;
    damageDealt_ = amount;
    // With armour 5 a hit of 30 gives -25, which the setter clamps to 0; health is untouched and
    // the next hit is the first to reach it.
    if (armor > 0) {
        // The armour takes the whole hit, however large.
        Armor(armor - amount);
        playSound(armourHitSound.get());
        return;
    }
    Health(health - amount);
    // Chosen after the health change, because that call is what sets dead_ on a fatal hit.
    playSound(dead_ ? knockOutSound.get() : hitSound.get());
}

void HealthHandler::playSound(sk::SoundEffect* sound) {
    sk::Audio* audio = sk::Audio::Find(world());
    if (!audio || !sound) return;
    // The fighter's own transform is the fallback when there is no target component or it has no
    // body to offer.
    sk::Vector3 at = transform()->position();
    if (ITarget* t = mytarget_.get())
        if (sk::Transform* body = t->GetMyBodyTarget()) at = body->position();
    audio->PlayAt(*sound, at, playerOrAI);
}

void HealthHandler::Armor(int32_t value) { armor = std::clamp(value, 0, 100); }

// A hit with no sender counts as not the player's.
bool HealthHandler::senderIsPlayer() const {
    const ITarget* s = sender_.get();
    return s && s->PlayerOrAi();
}

void HealthHandler::Health(int32_t value) {
    // Capped only from above: 10 health less a hit of 30 is kept as -20, which the death test
    // below accepts as well as 0.
    health = std::min(value, startHealth_);
    // The tracker exists only once Start has run; health set earlier changes without it.
    if (healthTracker_)
        healthTracker_->MyValue(Utility::RemapValues(static_cast<float>(startHealth_), 0, 1, 0, static_cast<float>(health)));
    onHit_.Invoke();
    // The dead_ test keeps the death events from being raised again if health is set once more
    // after death.
    if (health <= 0 && !dead_) {
        const bool byPlayer = senderIsPlayer();
        // The impact request goes out when the player is either the victim or the killer; the two
        // kill events need the player as killer.
        if ((playerOrAI || byPlayer) && OnLightImpactRequest) OnLightImpactRequest->Raise(int32_t{3});
        if (byPlayer) {
            if (OnKillPopupFeedback) OnKillPopupFeedback->Raise();
            if (OnPlayerKilledAi) OnPlayerKilledAi->Raise();
        }
        // These callbacks run while Dead() still returns false; the change event after them is
        // raised with Dead() true, which tells it from the start-up announcement.
        onDied_.Invoke();
        dead_ = true;
        if (OnHealthHandlerChanged) OnHealthHandlerChanged->Raise(static_cast<IHealthHandler*>(this));
        return;
    }
    if (senderIsPlayer()) {
        sk::Vector3 at = transform()->position();
        if (ITarget* t = mytarget_.get())
            if (sk::Transform* body = t->GetMyBodyTarget()) at = body->position();
        if (OnPopupRequested) OnPopupRequested->Raise(damageDealt_, int32_t{0}, at);
        if (OnLightImpactRequest) OnLightImpactRequest->Raise(int32_t{2});
    }
}

}  // namespace game
