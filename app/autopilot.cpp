#include "app/autopilot.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/ad_mediation.h"
#include "engine/services/house_ad_panel.h"
#include "engine/ui/button.h"

namespace skyknock {

namespace {

// Pelvis points round the first arena: up from the floor, over the low ledges, down the side
// gaps and back, each leg a straight line that clears the ledges and the pillar.
std::vector<sk::Vector2> FirstArenaTour() {
    return {{-4, 5},  {4, 10},  {12.3f, 14},  {12.3f, 3},  {3, 2.5f}, {4, 17},
            {-4, 24}, {-3, 16}, {-12.3f, 14}, {-12.3f, 3}, {-3, 2.5f}};
}

constexpr float kApproachGain = 1.2f;  // wanted speed per metre still to go
constexpr float kCruiseSpeed = 7.0f;
constexpr float kVelocityGain = 0.6f;  // deflection per metre per second of speed error
constexpr float kHoverBias = 0.1f;     // the hover sinks slowly; lean on the stick against it

// Presses a button of the screen at `path` (from a root object) when it is on screen.
bool pressIfShown(sk::World& world, std::string_view root, std::string_view path) {
    sk::GameObject* r = world.Find(root);
    sk::Transform* t = r ? r->transform()->Find(path) : nullptr;
    if (!t || !t->gameObject()->activeInHierarchy()) return false;
    auto* button = t->gameObject()->GetComponent<sk::Button>();
    if (!button || !button->interactable) return false;
    button->Press();
    return true;
}

}  // namespace

Autopilot::Autopilot(sk::World& world) : Autopilot(world, FirstArenaTour()) {}

Autopilot::Autopilot(sk::World& world, std::vector<sk::Vector2> tour) : tour_(std::move(tour)) {
    if (tour_.empty()) tour_.push_back({0, 5});
    findPlayer(world);
}

sk::Vector2 Autopilot::Steer(sk::Vector2 position, sk::Vector2 velocity, sk::Vector2 target) {
    sk::Vector2 wanted = (target - position) * kApproachGain;
    if (const float l = glm::length(wanted); l > kCruiseSpeed) wanted *= kCruiseSpeed / l;
    sk::Vector2 d = (wanted - velocity) * kVelocityGain + sk::Vector2(0, kHoverBias);
    if (const float l = glm::length(d); l > 1) d /= l;
    return d;
}

sk::Vector2 Autopilot::Fly(sk::Vector2 position, sk::Vector2 velocity, double now) {
    if (legStart_ < 0) legStart_ = now;
    if (glm::length(target() - position) < kArrivalRadius) {
        legTimes_.push_back(static_cast<float>(now - legStart_));
        ++reached_;
        target_ = (target_ + 1) % tour_.size();
        legStart_ = now;
    } else if (now - legStart_ > kGiveUpSeconds) {
        sk::log::Warning("autopilot: gave up on point {} ({}, {})", target_, target().x, target().y);
        ++givenUp_;
        target_ = (target_ + 1) % tour_.size();
        legStart_ = now;
    }
    deflection_ = Steer(position, velocity, target());
    return deflection_;
}

bool Autopilot::findPlayer(sk::World& world) {
    if (pelvis_) return true;
    sk::GameObject* player = world.FindWithTag("Player");
    sk::Transform* pelvis = player ? player->transform()->Find("Pelvis") : nullptr;
    if (pelvis) pelvis_ = pelvis->gameObject()->GetComponent<sk::Rigidbody>();
    return static_cast<bool>(pelvis_);
}

void Autopilot::Update(sk::World& world) {
    // The consent notice of a fresh installation covers the joystick: play, as a new player
    // would, with the choices as they stand (analytics on).
    if (pressIfShown(world, "ConsentScreen", "Windows/FirstWindow/Panel/Play")) return;
    // An interstitial is closed as soon as its close button appears.
    if (auto* ads = world.GetSystem<sk::AdMediation>(); ads && ads->panel() && ads->panel()->closeShown()) {
        if (auto* close = ads->panel()->closeButton->GetComponent<sk::Button>()) close->Press();
        return;
    }
    if (!joystick_) joystick_ = world.FindObjectOfType<sk::Joystick>();
    sk::InputSystem* input = sk::InputSystem::Find(world);
    if (!findPlayer(world) || !joystick_ || !input) return;
    const sk::Vector3 p = pelvis_->position();
    const sk::Vector3 v = pelvis_->velocity();
    const sk::Vector2 d = Fly({p.x, p.y}, {v.x, v.y}, world.clock().frameTime);

    // A finger on the joystick, as a player's would be: the first touch starts the round.
    sk::RectTransform* area = joystick_->background ? joystick_->background.get()
                                                    : joystick_->GetComponent<sk::RectTransform>();
    if (!area || world.clock().frameCount == 0) return;  // laid out by the first frame
    const sk::Transform* t = area->transform();
    const sk::Vector2 radius = area->rect().size() * 0.5f * sk::Vector2(t->lossyScale());
    const sk::Vector2 finger = sk::Vector2(t->position()) + d * radius;
    if (!touching_) input->FeedPointerDown(kFinger, finger);
    else input->FeedPointerMove(kFinger, finger);
    touching_ = true;
}

}  // namespace skyknock
