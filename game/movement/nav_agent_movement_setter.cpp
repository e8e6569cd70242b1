/*
 * Hands a destination to the navigation agent only while the gameStarted value is true; an empty
 * gameStarted or a missing agent drops the request as well.
 */
#include "game/movement/nav_agent_movement_setter.h"

#include "engine/core/type_builder.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(NavAgentMovementSetter) {
    SK_FIELDS(offsetfollowtransform, agent, gameStarted);
    SK_METHODS(SetPosition);
}

void NavAgentMovementSetter::Awake() {
    if (!agent) agent = GetComponent<sk::NavMeshAgent>();
}

void NavAgentMovementSetter::SetPosition(sk::Vector3 position) {
    if (gameStarted && gameStarted->Value && agent) agent->SetDestination(position);
}

}  // namespace game
