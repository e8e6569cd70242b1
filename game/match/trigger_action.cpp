/*
 * Narrows entering colliders down to the first that counts, then calls the spawner looked up in
 * Start, and after it the designer's responses. Layer and target are judged on the collider's
 * root.
 */
#include "game/match/trigger_action.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/contracts.h"
#include "game/core/extension_methods.h"
#include "game/match/enemy_spawner.h"

namespace game {

SK_REFLECT(TriggerAction) { SK_FIELDS(OnTriggerAction, detectionLayer); }

void TriggerAction::Start() { enemyspawner_ = world().FindObjectOfType<EnemySpawner>(); }

void TriggerAction::OnTriggerEnter(sk::Collider* other) {
    if (!other) return;
    sk::GameObject* root = other->transform()->root()->gameObject();
    if (!ExtensionMethods::IsInMask(root->layer(), detectionLayer)) return;
    auto* target = root->GetComponent<ITarget>();
    if (!target || !target->PlayerOrAi() || done_ || other->isTrigger()) return;
    // Set before the calls below, so another entry, even one they cause, cannot release the
    // opponents twice.
    done_ = true;
    if (enemyspawner_) enemyspawner_->OnEnemyReadyToInstantiate();
    OnTriggerAction.Invoke();
}

}  // namespace game
