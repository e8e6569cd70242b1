/*
 * Counts an obstacle's health down hit by hit and, once it is gone, raises the event found by name
 * in Start and removes the object shortly afterwards.
 */
#include "game/combat/destructable_object.h"

#include <string>

#include "engine/core/content_wiring.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/combat/blip_me.h"
#include "game/core/game_event.h"

namespace game {

namespace {

// Found by name rather than set in each obstacle; the wiring check knows it by the same name.
constexpr const char* kDestroyedEvent = "OnObstacleDestroyed";
[[maybe_unused]] const bool kDestroyedEventNamed = sk::RegisterNamedRaiser(kDestroyedEvent, &DestructableObject::StaticType);

}  // namespace

SK_REFLECT(DestructableObject) {
    SK_FIELDS(health);
    SK_METHODS(HitMe);
}

void DestructableObject::Start() {
    gameObject()->setName(std::to_string(sk::Random::Range(10000, 99999)));
    // Looked up once and kept; when no such asset is found the obstacle still breaks, only without
    // raising anything.
    onObstacleDestroyed_ = world().assets().Find<GameEvent>(kDestroyedEvent);
    blip_ = GetComponent<BlipMe>();
}

void DestructableObject::HitMe(int32_t damage) {
    health -= static_cast<float>(damage);
    if (BlipMe* b = blip_.get()) b->SimpleBlip();
    // Zero already counts as broken: with health 30 and hits of 10 the third hit leaves 0 and
    // breaks it.
    if (health <= 0) {
        if (GameEvent* e = onObstacleDestroyed_.get()) e->Raise();
        world().Destroy(gameObject(), 0.1f);
    }
}

void DestructableObject::MyAction(sk::Vector3) { sk::log::Info("Destructible hit"); }

}  // namespace game
