#include "game/ai/ai_input_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/ai/ai_environment_detection.h"
#include "game/ai/ai_player_detection_handler.h"
#include "game/ai/tactical_evasion_positions_calculator.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/core/value_assets.h"
#include "game/movement/follow_nav_agent.h"
#include "game/movement/nav_agent_movement_setter.h"

namespace game {

SK_REFLECT(AIInputHandler) {
    SK_FIELDS(aiNavAgent, movementSetter, neckPoint, pelvis, followNavAgent, searchingForWeapon, randomRoaming,
              weaponFound, weaponPickedUp, attacking, tacticalEvasion, distanceToNextPoint, gameStarted, knockingBack,
              woundedHealth, woundedEvasionMin, woundedEvasionMax, regrabSeconds, giveUpReaches, evasionReach);
    SK_METHODS(RandomMapSearchInstruction, DeliberateGoTOPlaceInstruction, TacticalEvasiveMovement,
               CheckDistanceToNextPoint, AiInstructions);
}

namespace {
float SquaredDistance(sk::Vector3 a, sk::Vector3 b) {
    const sk::Vector3 d = a - b;
    return glm::dot(d, d);
}
}  // namespace

void AIInputHandler::Start() {
    targetProvider_ = GetComponentInChildren<ITargetProvider>();
    healthHandler_ = GetComponent<IHealthHandler>();
    weaponAttach_ = GetComponentInChildren<WeaponAttachHandler>();
    tacticalCalculator_ = GetComponent<TacticalEvasionPositionsCalculator>();
    sight_ = GetComponentInChildren<AIPlayerDetectionHandler>();
    sense_ = GetComponentInChildren<AI_EnvironmentDetection>();
    if (aiNavAgent) {
        const sk::Vector3 at = neckPoint ? neckPoint->position() : transform()->position();
        if (sk::GameObject* agent = world().Instantiate(aiNavAgent.get(), at, sk::Quaternion(1, 0, 0, 0)))
            movementSetter = agent->GetComponentInChildren<NavAgentMovementSetter>();
    }
    if (!followNavAgent) followNavAgent = GetComponentInChildren<FollowNavAgent>(true);
    if (followNavAgent && movementSetter) followNavAgent->SetAgent(movementSetter->GetOffsetFollowTarget());
    nextPoint_ = agentPosition();
}

sk::GameObject* AIInputHandler::agentObject() const { return movementSetter ? movementSetter->gameObject() : nullptr; }

sk::Vector3 AIInputHandler::agentPosition() const {
    return movementSetter ? movementSetter->transform()->position() : transform()->position();
}

bool AIInputHandler::armed() const { return weaponAttach_ && weaponAttach_->weaponAttached(); }

void AIInputHandler::Update() {
    // A dead fighter's guide leaves the mesh: still walking, it would block the living in the
    // narrow ways between ledges and towers.
    if (sk::GameObject* agent = agentObject(); agent && healthHandler_) {
        const bool dead = healthHandler_->Dead();
        if (dead == agent->activeSelf()) agent->SetActive(!dead);
        if (dead) {
            searchingForWeapon = randomRoaming = weaponPickedUp = attacking = tacticalEvasion = false;
            return;
        }
    }
    if (!gameStarted || !gameStarted->Value) return;
    CheckDistanceToNextPoint();
    AiInstructions();
}

bool AIInputHandler::fetching() {
    sk::GameObject* gun = fetchedGun_.get();
    auto* free = gun ? gun->GetComponent<InitializeWeaponToShoot>() : nullptr;
    if (!free || free->weaponAttached() || free->usedUp() || armed()) fetchedGun_.reset();
    return static_cast<bool>(fetchedGun_);
}

void AIInputHandler::CheckDistanceToNextPoint() {
    distanceToNextPoint = SquaredDistance(agentPosition(), nextPoint_);
    if (distanceToNextPoint < 3 && !armed() && !fetching()) RandomMapSearchInstruction();
}

void AIInputHandler::AiInstructions() {
    searchingForWeapon = randomRoaming = weaponPickedUp = attacking = tacticalEvasion = false;
    if (!armed()) {
        searchingForWeapon = true;
        if (!fetching()) LookAround();
        // A noticed gun is followed all the way until someone holds it.
        if (fetching()) FetchGun();
        else if (distanceToNextPoint < 20) RandomMapSearchInstruction();
        else DeliberateGoTOPlaceInstruction(nextPoint_);
        return;
    }
    weaponPickedUp = true;
    ITarget* target = targetProvider_ ? targetProvider_->GetTarget() : nullptr;
    if (target && !target->Dead()) {
        attacking = true;
        const float now = sk::Time::time();
        if (tacticalEvasionCounter_ < now) {
            tacticalEvasionCounter_ = now + static_cast<float>(sk::Random::Range(1, 5));
            TacticalEvasiveMovement();
        }
        if (healthHandler_ && healthHandler_->Health() <= woundedHealth) {
            tacticalEvasion = true;
            if (woundedEvasionMax > 0 && woundedEvasionCounter_ < now) {
                woundedEvasionCounter_ = now + static_cast<float>(sk::Random::Range(woundedEvasionMin, woundedEvasionMax + 1));
                TacticalEvasiveMovement();
            }
        }
        return;
    }
    randomRoaming = true;
    if (distanceToNextPoint < 50) RoamInstruction();
    else DeliberateGoTOPlaceInstruction(nextPoint_);
}

void AIInputHandler::RoamInstruction() {
    // Armed with nobody in sight, it roams towards the nearest live fighter: wandering at random
    // it could stay above or below the last one alive, out of sight of each other, for good.
    const float now = sk::Time::time();
    if (now < roamCounter_) return;
    roamCounter_ = now + 1;
    ITarget* self = GetComponent<ITarget>();
    const sk::Vector3 from = agentPosition();
    const sk::Transform* nearest = nullptr;
    float best = 0;
    for (ITarget* t : world().FindObjectsOfType<ITarget>()) {
        sk::Transform* body = t != self && !t->Dead() ? t->GetMyBodyTarget() : nullptr;
        if (!body) continue;
        const float d = SquaredDistance(from, body->position());
        if (!nearest || d < best) {
            nearest = body;
            best = d;
        }
    }
    if (!nearest) {
        RandomMapSearchInstruction();
        return;
    }
    GoNear(nearest->position(), 4);
}

void AIInputHandler::GoNear(const sk::Vector3& at, int spread) {
    const sk::Vector3 around(static_cast<float>(sk::Random::Range(-spread, spread + 1)),
                             static_cast<float>(sk::Random::Range(-spread, spread + 1)), 0);
    nextPoint_ = reachable(at + around);
    distanceToNextPoint = SquaredDistance(agentPosition(), nextPoint_);
    send(nextPoint_);
}

sk::Vector3 AIInputHandler::reachable(sk::Vector3 p) const {
    sk::NavMeshHit hit;
    if (sk::NavMesh::Of(world()).Sample(p, hit, 40, sk::AllAreas::Mask)) return {hit.position.x, hit.position.y, 0};
    return p;
}

void AIInputHandler::send(sk::Vector3 p) {
    if (!movementSetter) return;
    // The brain re-plans every frame; asking the agent for the same place again would restart
    // its path search each time, so a long way round (off a ledge, out of a tower) would never
    // be found and the agent would hang at the nearest point of the part it had searched.
    const sk::NavMeshAgent* agent = movementSetter->agent.get();
    if (agent && agent->hasPath() && SquaredDistance(agent->destination(), p) < 0.01f) return;
    movementSetter->SetPosition(p);
}

void AIInputHandler::RandomMapSearchInstruction() {
    const int x = sk::Random::Range(-20, 20);
    const int y = sk::Random::Range(-20, 20);
    nextPoint_ = reachable({static_cast<float>(x), static_cast<float>(y), 0});
    distanceToNextPoint = SquaredDistance(agentPosition(), nextPoint_);
    send(nextPoint_);
}

void AIInputHandler::DeliberateGoTOPlaceInstruction(sk::Vector3 position) {
    nextPoint_ = position;
    send(nextPoint_);
}

void AIInputHandler::TacticalEvasiveMovement() {
    ++evasions_;
    ITarget* target = targetProvider_ ? targetProvider_->GetTarget() : nullptr;
    const sk::Transform* body = target && !target->Dead() ? target->GetMyBodyTarget() : nullptr;
    // No shot since the last hop: the target hides behind something, so close in on it instead
    // of waiting at a spot with no line of fire (an unarmed fighter hiding would end no round).
    const int shots = sight_ ? sight_->shotsFired() : 0;
    const bool blind = sight_ && body && shots == shotsAtLastHop_;
    shotsAtLastHop_ = shots;
    if (blind) {
        GoNear(body->position(), 3);
        return;
    }
    // A hop stays within evasionReach of the target: fleeing to the far side of the arena loses
    // it from the senses, and against a target that hides the round would never end.
    sk::Vector3 spot(0);
    if (tacticalCalculator_)
        spot = body && evasionReach > 0 ? tacticalCalculator_->GetTacticalPointNear(body->position(), evasionReach)
                                        : tacticalCalculator_->GetTacticalPoint();
    if (spot != sk::Vector3(0)) {
        DeliberateGoTOPlaceInstruction(reachable(spot));
        return;
    }
    if (!body) {
        RandomMapSearchInstruction();
        return;
    }
    GoNear(body->position(), 5);
}

void AIInputHandler::LookAround() {
    // A gun touches the sense once, as it comes in: one that came while this opponent was armed,
    // or going for another gun, would otherwise lie unseen beside it until it happened to leave
    // and come back.
    const float now = sk::Time::time();
    if (!sense_ || now < resenseAt_) return;
    resenseAt_ = now + 1;
    sense_->Resense();
}

void AIInputHandler::FetchGun() {
    const sk::Vector3 gunAt = reachable(fetchedGun_->transform()->position());
    const float now = sk::Time::time();
    if (now < backOffUntil_) {
        DeliberateGoTOPlaceInstruction(backOffPoint_);
        return;
    }
    // A gun that came free while the hand was already on it (it was holding another, or the gun
    // appeared there) is only caught when the hand reaches it again: step back and come again.
    if (SquaredDistance(agentPosition(), gunAt) < 1) {
        if (atGunSince_ < 0) atGunSince_ = now;
        if (now - atGunSince_ > regrabSeconds) {
            atGunSince_ = -1;
            // Reached again and again without catching it: it lies where no hand gets to it. Left
            // for good, it no longer keeps this opponent (and the round) waiting by it.
            if (giveUpReaches > 0 && ++reaches_ >= giveUpReaches) {
                outOfReach_.emplace_back(fetchedGun_.get());
                fetchedGun_.reset();
                resenseAt_ = 0;
                RandomMapSearchInstruction();
                return;
            }
            backOffUntil_ = now + regrabSeconds;
            const sk::Vector3 away = agentPosition() - gunAt;
            const sk::Vector3 dir = glm::dot(away, away) > 0.01f ? glm::normalize(away) : sk::Vector3(0, 1, 0);
            backOffPoint_ = reachable(gunAt + 3.0f * dir);
            DeliberateGoTOPlaceInstruction(backOffPoint_);
            return;
        }
    } else {
        atGunSince_ = -1;
    }
    DeliberateGoTOPlaceInstruction(gunAt);
}

void AIInputHandler::EnvironmentTriggerDetectedItemHandler(sk::Collider* other) {
    sk::GameObject* o = other->gameObject();
    auto* weapon = o ? o->GetComponentInParent<InitializeWeaponToShoot>() : nullptr;
    if (!weapon || weapon->weaponAttached() || weapon->usedUp()) return;
    if (weapon->gameObject() == fetchedGun_.get()) return;
    for (const auto& given : outOfReach_)
        if (given.get() == weapon->gameObject()) return;
    const sk::Vector3 at = agentPosition(), gunAt = reachable(weapon->transform()->position());
    sk::NavMesh& nav = sk::NavMesh::Of(world());
    if (nav.built() && !nav.Reachable(at, gunAt)) return;
    // Guns either side of a wall are both sensed; keep going for the nearer one, else passing
    // close to the other would turn the fighter round and back again for ever.
    if (fetching() && SquaredDistance(at, reachable(fetchedGun_->transform()->position())) <= SquaredDistance(at, gunAt))
        return;
    weaponFound = true;
    fetchedGun_ = weapon->gameObject();
    reaches_ = 0;
    atGunSince_ = -1;
    backOffUntil_ = 0;
    DeliberateGoTOPlaceInstruction(gunAt);
}

sk::Rigidbody* AIInputHandler::GetMyRigidBody() { return pelvis.get(); }

void AIInputHandler::MyAction(float duration) { StartRoutine(NavAgentFollowNeck(duration)); }

sk::Routine AIInputHandler::NavAgentFollowNeck(float duration) {
    if (followNavAgent) followNavAgent->knockStop = true;
    knockingBack = true;
    float elapsed = 0;
    while (elapsed <= duration) {
        elapsed += sk::Time::deltaTime();
        if (sk::GameObject* agent = agentObject(); agent && neckPoint) agent->transform()->setPosition(neckPoint->position());
        co_await sk::NextFrame();
    }
    if (followNavAgent) followNavAgent->knockStop = false;
    knockingBack = false;
}

}  // namespace game
