#pragma once
// An opponent's brain and input side: plans where its navigation agent goes (wander and fetch a
// gun while unarmed, roam while armed without a target, hop between evasion spots while
// attacking), and carries its knock-back. Its gun fires through this component's fire command.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/math.h"
#include "game/core/contracts.h"
#include "game/core/input_manager.h"

namespace sk {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace sk

namespace game {

class BoolValue;
class FollowNavAgent;
class NavAgentMovementSetter;
class AIPlayerDetectionHandler;
class AI_EnvironmentDetection;
class TacticalEvasionPositionsCalculator;
class WeaponAttachHandler;

class AIInputHandler : public InputManager, public IKnockable {
    SK_OBJECT(AIInputHandler, InputManager)
public:
    sk::Ref<sk::GameObject> aiNavAgent;
    sk::Ref<NavAgentMovementSetter> movementSetter;
    sk::Ref<sk::Transform> neckPoint;
    sk::Ref<sk::Rigidbody> pelvis;
    sk::Ref<FollowNavAgent> followNavAgent;
    bool searchingForWeapon = false;
    bool randomRoaming = false;
    bool weaponFound = false;
    bool weaponPickedUp = false;
    bool attacking = false;
    bool tacticalEvasion = false;
    float distanceToNextPoint = 0;
    sk::Ref<BoolValue> gameStarted;
    bool knockingBack = false;
    // Wounded attackers (health at or below woundedHealth) re-plan on a schedule of their own,
    // every woundedEvasionMin..woundedEvasionMax whole seconds, when it is set (above zero).
    int32_t woundedHealth = 49;
    int32_t woundedEvasionMin = 0;
    int32_t woundedEvasionMax = 0;
    // Seconds at a free gun without catching it before stepping back to reach for it again.
    float regrabSeconds = 1;
    // Reaches for one gun, each ending in a step back, before it is given up for others: it may
    // lie where no hand gets to it (0: never given up).
    int giveUpReaches = 3;
    // How far from its target an attacker's evasion hop may land (0: anywhere).
    float evasionReach = 10;

    void Initialize() override {}
    sk::Rigidbody* GetMyRigidBody() override;
    void MyAction(float duration) override;
    bool CanKnock() override { return knockingBack; }

    void EnvironmentTriggerDetectedItemHandler(sk::Collider* other);
    void RandomMapSearchInstruction();
    void DeliberateGoTOPlaceInstruction(sk::Vector3 position);
    void TacticalEvasiveMovement();
    void RoamInstruction();
    // Sends the agent to a reachable point within `spread` (whole units, drawn) of `at`.
    void GoNear(const sk::Vector3& at, int spread);
    void CheckDistanceToNextPoint();
    void AiInstructions();

    sk::Vector3 nextPoint() const { return nextPoint_; }
    float tacticalEvasionCounter() const { return tacticalEvasionCounter_; }
    bool armed() const;
    int evasions() const { return evasions_; }
    sk::GameObject* fetchedGun() const { return fetchedGun_.get(); }
    sk::GameObject* agentObject() const;

    void Start() override;
    void Update() override;

private:
    sk::Routine NavAgentFollowNeck(float duration);
    // The nearest point of the navigation mesh, so a drawn point off the mesh is still reached.
    sk::Vector3 reachable(sk::Vector3 p) const;
    void send(sk::Vector3 p);
    sk::Vector3 agentPosition() const;
    // Whether a noticed gun is still free to fetch; forgets it otherwise.
    bool fetching();
    void FetchGun();
    // Unarmed and after no gun: the guns already within the sense, looked at now and then.
    void LookAround();

    sk::Ref<ITargetProvider> targetProvider_;
    sk::Ref<IHealthHandler> healthHandler_;
    sk::Ref<WeaponAttachHandler> weaponAttach_;
    sk::Ref<TacticalEvasionPositionsCalculator> tacticalCalculator_;
    sk::Ref<AIPlayerDetectionHandler> sight_;
    sk::Ref<AI_EnvironmentDetection> sense_;
    float resenseAt_ = 0;
    int shotsAtLastHop_ = 0;
    sk::Vector3 nextPoint_{0};
    float tacticalEvasionCounter_ = 0;
    float woundedEvasionCounter_ = 0;
    sk::Ref<sk::GameObject> fetchedGun_;
    int reaches_ = 0;
    std::vector<sk::Ref<sk::GameObject>> outOfReach_;  // guns given up on
    float atGunSince_ = -1;
    float roamCounter_ = 0;
    float backOffUntil_ = 0;
    sk::Vector3 backOffPoint_{0};
    int evasions_ = 0;
};

}  // namespace game
