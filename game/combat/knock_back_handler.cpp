/*
 * On contact, looks for an IKnockable at the root of the touched object, starts its knock-back
 * state, and throws its body away from the first contact point.
 */
#include "game/combat/knock_back_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "game/core/contracts.h"
#include "game/core/extension_methods.h"

namespace game {

SK_REFLECT(KnockBackHandler) {
    SK_FIELDS(knockBackForce, knockBackDuration);
}

void KnockBackHandler::OnCollisionEnter(const sk::Collision& collision) {
    if (!collision.gameObject || collision.contacts.empty()) return;
    auto* knockable = collision.gameObject->transform()->root()->gameObject()->GetComponent<IKnockable>();
    if (!knockable || knockable->CanKnock()) return;
    knockable->MyAction(knockBackDuration);
    sk::Rigidbody* body = knockable->GetMyRigidBody();
    if (!body) return;
    const sk::Vector3 offset = ExtensionMethods::FlattenedXY(body->position() - collision.contacts.front().point);
    // Replaces the body's velocity instead of adding to it. The speed follows the offset: 0.4
    // along x at force 5 gives 2 along x.
    body->setVelocity(offset * knockBackForce);
}

}  // namespace game
