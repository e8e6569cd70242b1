#include "app/autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/collider.h"
#include "engine/services/ad_mediation.h"
#include "engine/services/house_ad_panel.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/bullet_initializer.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/core/contracts.h"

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

}  // namespace

Autopilot::Autopilot(sk::World& world) : Autopilot(world, FirstArenaTour()) {}

Autopilot::Autopilot(sk::World& world, std::vector<sk::Vector2> tour) : tour_(std::move(tour)) {
    if (tour_.empty()) tour_.push_back({0, 5});
    findPlayer(world);
}

Autopilot::Autopilot(sk::World& world, Plan plan, uint64_t seed, ScreenHand* hand)
    : Autopilot(world, FirstArenaTour()) {
    plan_ = plan;
    rng_.seed(seed);
    if (hand) hand_ = hand;
}

namespace {

float Uniform(std::mt19937_64& rng, float a, float b) {
    return a + (b - a) * static_cast<float>(rng() >> 11) * (1.0f / 9007199254740992.0f);
}

sk::Vector2 Rotated(sk::Vector2 v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

sk::Vector2 Nearest(const std::vector<sk::Vector2>& points, sk::Vector2 from, bool& found) {
    found = false;
    sk::Vector2 best{0};
    float bestD = 1e30f;
    for (const sk::Vector2 p : points)
        if (const float d = glm::distance(p, from); d < bestD) {
            bestD = d;
            best = p;
            found = true;
        }
    return best;
}

// Whether the segment a-b passes through the box (slab test).
bool Crosses(sk::Vector2 a, sk::Vector2 b, const PilotSight::Box& box) {
    float t0 = 0, t1 = 1;
    const sk::Vector2 d = b - a;
    for (int k = 0; k < 2; ++k) {
        if (std::abs(d[k]) < 1e-6f) {
            if (a[k] < box.min[k] || a[k] > box.max[k]) return false;
            continue;
        }
        float u = (box.min[k] - a[k]) / d[k], v = (box.max[k] - a[k]) / d[k];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

bool NoneArmed(const PilotSight& sight) {
    return std::none_of(sight.foesArmed.begin(), sight.foesArmed.end(), [](bool armed) { return armed; });
}

bool Inside(sk::Vector2 p, const PilotSight::Box& box) {
    return p.x > box.min.x && p.x < box.max.x && p.y > box.min.y && p.y < box.max.y;
}

}  // namespace

sk::Vector2 Autopilot::FightGoal(const PilotSight& sight) {
    bool found = false;
    if (!sight.armed) {
        if (sight.now < backOffUntil_) return backOffPoint_;
        // The gun nearest by the way, counting the risk of armed opponents beside it.
        sk::Vector2 best{0};
        float bestCost = 1e30f;
        for (const sk::Vector2 g : sight.guns) {
            if (std::any_of(givenUpGuns_.begin(), givenUpGuns_.end(),
                            [&](sk::Vector2 p) { return glm::distance(p, g) < 0.3f; }))
                continue;
            float cost = glm::distance(g, sight.position);
            for (size_t i = 0; i < sight.foes.size(); ++i)
                if (i < sight.foesArmed.size() && sight.foesArmed[i])
                    cost += std::max(0.0f, 6.0f - glm::distance(g, sight.foes[i])) * 2;
            if (cost < bestCost) {
                bestCost = cost;
                best = g;
                found = true;
            }
        }
        if (found) {
            // Touching a gun picks it up; one reached while the hand was still full is not
            // picked up until touched again, so leave and come back.
            if (glm::distance(best, sight.position) < 1.2f) {
                if (nearGunSince_ < 0) nearGunSince_ = sight.now;
                if (sight.now - nearGunSince_ > 0.6) {
                    nearGunSince_ = -1;
                    // Touched again and again and never in the hand: it lies where no hand gets
                    // to it (in a pillar, in the floor). A player leaves it for another.
                    if (glm::distance(best, reachingFor_) > 0.3f) reaches_ = 0;
                    reachingFor_ = best;
                    if (++reaches_ >= kGiveUpReaches) {
                        givenUpGuns_.push_back(best);
                        reaches_ = 0;
                    }
                    backOffUntil_ = sight.now + 0.8;
                    backOffPoint_ = glm::clamp(best + sk::Vector2(sight.position.x < best.x ? -2.5f : 2.5f, 1.5f),
                                               sight.arena.min + 0.8f, sight.arena.max - 0.8f);
                    return backOffPoint_;
                }
            } else {
                nearGunSince_ = -1;
            }
            return best;
        }
    }
    const sk::Vector2 foe = Nearest(sight.foes, sight.position, found);
    if (!found) return sight.position;
    if (sight.now >= nextOrbitChange_) {
        // Keep moving round the opponent, changing side and height now and then, so its aim lags.
        orbitAngle_ = Uniform(rng_, -1.0f, 1.0f);
        heightBias_ = Uniform(rng_, -2.0f, 2.5f);
        nextOrbitChange_ = sight.now + Uniform(rng_, 0.6f, 1.8f);
    }
    // Armed, close in on the nearest opponent when it is the last, or weak; otherwise let the
    // opponents wear each other down from a safe distance.
    int weakest = 1000;
    for (const int h : sight.foesHealth) weakest = std::min(weakest, h);
    // Nobody armed is nothing to hide from: go in.
    const bool engage = sight.armed && (sight.foes.size() == 1 || weakest < kWeakFoe || NoneArmed(sight));
    sk::Vector2 prey = foe;
    for (size_t i = 0; i < sight.foes.size() && i < sight.foesHealth.size(); ++i)
        if (sight.foesHealth[i] == weakest && weakest < kWeakFoe) prey = sight.foes[i];
    sk::Vector2 goal;
    if (engage) {
        sk::Vector2 away = sight.position - prey;
        if (glm::length(away) < 1e-3f) away = {1, 0};
        goal = prey + Rotated(glm::normalize(away), orbitAngle_) * kFightDistance + sk::Vector2(0, heightBias_);
    } else {
        goal = Cover(sight);
    }
    goal = glm::clamp(goal, sight.arena.min + 0.8f, sight.arena.max - 0.8f);
    for (const PilotSight::Box& b : sight.obstacles)
        if (Inside(goal, {b.min - kObstacleMargin, b.max + kObstacleMargin})) goal.y = b.max.y + kObstacleMargin + 0.2f;
    return goal;
}

sk::Vector2 Autopilot::Cover(const PilotSight& sight) {
    // Chosen afresh a few times a second, not every frame, so the pilot does not dither.
    if (sight.now < nextCoverChoice_) return cover_;
    nextCoverChoice_ = sight.now + 0.5;
    float bestScore = -1e30f;
    cover_ = sight.position;
    for (float x = sight.arena.min.x + 1; x <= sight.arena.max.x - 1; x += 1.5f)
        for (float y = sight.arena.min.y + 0.5f; y <= sight.arena.max.y - 1; y += 1.5f) {
            const sk::Vector2 spot{x, y};
            bool clear = true;
            for (const PilotSight::Box& b : sight.obstacles) clear = clear && !Inside(spot, {b.min - 0.9f, b.max + 0.9f});
            if (!clear) continue;
            float score = -0.12f * glm::distance(spot, sight.position);
            for (size_t i = 0; i < sight.foes.size(); ++i) {
                if (i < sight.foesArmed.size() && !sight.foesArmed[i]) continue;
                bool hidden = false;
                for (const PilotSight::Box& b : sight.obstacles) hidden = hidden || Crosses(sight.foes[i], spot, b);
                score += (hidden ? 3.0f : 0.0f) + std::min(glm::distance(spot, sight.foes[i]), 12.0f) * 0.25f;
            }
            if (score > bestScore) {
                bestScore = score;
                cover_ = spot;
            }
        }
    return cover_;
}

sk::Vector2 Autopilot::Dodge(const PilotSight& sight) {
    sk::Vector2 best{0};
    float soonest = 0.7f;  // seconds: later bullets can wait
    for (const PilotSight::Shot& s : sight.shots) {
        const sk::Vector2 rel = sight.position - s.position;
        const float speed2 = glm::dot(s.velocity, s.velocity);
        if (speed2 < 1) continue;
        const float t = glm::dot(rel, s.velocity) / speed2;  // time of closest approach
        if (t <= 0 || t > soonest) continue;
        const sk::Vector2 miss = rel - s.velocity * t;
        if (glm::length(miss) > 1.4f) continue;
        soonest = t;
        sk::Vector2 side = glm::length(miss) > 1e-3f ? glm::normalize(miss)
                                                     : glm::normalize(sk::Vector2(-s.velocity.y, s.velocity.x));
        best = side * 2.5f;
    }
    return best;
}

sk::Vector2 Autopilot::Waypoint(const PilotSight& sight, sk::Vector2 goal) {
    const PilotSight::Box* first = nullptr;
    float firstD = 1e30f;
    for (const PilotSight::Box& b : sight.obstacles) {
        const PilotSight::Box grown{b.min - 0.6f, b.max + 0.6f};
        if (!Crosses(sight.position, goal, grown)) continue;
        const float d = glm::distance(sight.position, (b.min + b.max) * 0.5f);
        if (d < firstD) {
            firstD = d;
            first = &b;
        }
    }
    if (!first) return goal;
    const sk::Vector2 lo = first->min - kObstacleMargin, hi = first->max + kObstacleMargin;
    const sk::Vector2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, lo.y}, {hi.x, hi.y}};
    const PilotSight::Box grown{first->min - 0.6f, first->max + 0.6f};
    sk::Vector2 best = goal;
    float bestCost = 1e30f;
    for (const sk::Vector2 c : corners) {
        if (c.x < sight.arena.min.x || c.x > sight.arena.max.x || c.y < sight.arena.min.y || c.y > sight.arena.max.y)
            continue;
        // A corner already reached is no way on; one with the rest of the way clear is best.
        if (glm::distance(c, sight.position) < 0.8f) continue;
        const float cost = glm::distance(sight.position, c) + glm::distance(c, goal) +
                           (Crosses(c, goal, grown) ? 20.0f : 0.0f) + (Crosses(sight.position, c, grown) ? 20.0f : 0.0f);
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    return best;
}

sk::Vector2 Autopilot::Unstick(const PilotSight& sight) {
    // Wedged (between a pillar and a crate, under a ledge), the way to the goal goes nowhere:
    // a person would wiggle out. Every couple of seconds, if the pelvis has hardly moved while
    // the goal is still some way off, fly for a moment to a clear spot nearby, then try again.
    if (sight.now < escapeUntil_) return escapePoint_;
    if (stuckSince_ < 0 || escapeUntil_ >= 0) {
        // Watched afresh from the start, and from the end of an escape.
        stuckSince_ = sight.now;
        stuckFrom_ = sight.position;
        escapeUntil_ = -1;
        return sk::Vector2(NAN);
    }
    if (sight.now - stuckSince_ < kStuckSeconds) return sk::Vector2(NAN);
    const bool stuck = glm::distance(sight.position, stuckFrom_) < 0.6f && glm::distance(goal_, sight.position) > 1.5f;
    stuckSince_ = sight.now;
    stuckFrom_ = sight.position;
    if (!stuck) return sk::Vector2(NAN);
    for (int attempt = 0; attempt < 12; ++attempt) {
        const float a = Uniform(rng_, 0, 6.2831853f);
        const sk::Vector2 spot = glm::clamp(sight.position + sk::Vector2(std::cos(a), std::sin(a)) * 4.0f,
                                            sight.arena.min + 0.8f, sight.arena.max - 0.8f);
        bool clear = true;
        for (const PilotSight::Box& b : sight.obstacles)
            clear = clear && !Inside(spot, {b.min - 0.9f, b.max + 0.9f}) && !Crosses(sight.position, spot, b);
        if (clear || attempt == 11) {
            escapePoint_ = spot;
            break;
        }
    }
    escapeUntil_ = sight.now + 1.2;
    ++escapes_;
    return escapePoint_;
}

sk::Vector2 Autopilot::Fight(const PilotSight& sight) {
    sight_ = sight;
    goal_ = FightGoal(sight);
    sk::Vector2 aim = Waypoint(sight, goal_);
    // Under an armed opponent's gun, never hold still: circle it across its line of fire at a
    // fighting distance (closer when going in for the kill), so its shots fall behind.
    const bool fetching = !sight.armed && !sight.guns.empty();
    int threat = -1;
    float threatDistance = 20;
    for (size_t i = 0; i < sight.foes.size(); ++i) {
        const bool armedFoe = i < sight.foesArmed.size() && sight.foesArmed[i];
        const float d = glm::distance(sight.foes[i], sight.position);
        if (armedFoe && d < threatDistance) {
            threatDistance = d;
            threat = static_cast<int>(i);
        }
    }
    if (threat >= 0 && !fetching) {
        int weakest = 1000;
        for (const int h : sight.foesHealth) weakest = std::min(weakest, h);
        const bool engage = sight.armed && (sight.foes.size() == 1 || weakest < kWeakFoe || NoneArmed(sight));
        const sk::Vector2 foe = sight.foes[threat];
        sk::Vector2 away = sight.position - foe;
        away = glm::length(away) > 1e-3f ? glm::normalize(away) : sk::Vector2(1, 0);
        if (sight.now >= nextOrbitChange_) {
            orbitSign_ = Uniform(rng_, 0, 1) < 0.5f ? -1.0f : 1.0f;
            nextOrbitChange_ = sight.now + Uniform(rng_, 0.7f, 1.7f);
        }
        const float wantDistance = engage ? kFightDistance : 11.0f;
        const float radial = std::clamp((wantDistance - threatDistance) * 1.2f, -4.0f, 4.0f);
        sk::Vector2 v;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const sk::Vector2 across = sk::Vector2(-away.y, away.x) * orbitSign_;
            v = across * 6.0f + away * radial;
            // Out of the fight, make for cover: across the line less, towards the spot more.
            if (!engage) v = v * 0.5f + (glm::distance(goal_, sight.position) > 0.5f
                                            ? glm::normalize(goal_ - sight.position) * 5.0f
                                            : sk::Vector2(0));
            const sk::Vector2 ahead = sight.position + v * 0.4f;
            bool blocked = ahead.x < sight.arena.min.x + 0.8f || ahead.x > sight.arena.max.x - 0.8f ||
                           ahead.y < sight.arena.min.y + 0.5f || ahead.y > sight.arena.max.y - 0.8f;
            for (const PilotSight::Box& b : sight.obstacles) blocked = blocked || Inside(ahead, {b.min - 0.9f, b.max + 0.9f});
            if (!blocked) break;
            orbitSign_ = -orbitSign_;
        }
        aim = sight.position + v / kApproachGain;
    }
    // On the way to a gun or to cover (not circling an opponent, which keeps it moving anyway).
    if (threat < 0 || fetching)
        if (const sk::Vector2 escape = Unstick(sight); !std::isnan(escape.x)) aim = escape;
    const sk::Vector2 dodge = Dodge(sight);
    if (dodge != sk::Vector2(0)) aim = sight.position + dodge;
    deflection_ = Steer(sight.position, sight.velocity, aim);
    return deflection_;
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
    if (player) {
        gunHand_ = player->GetComponentInChildren<game::WeaponAttachHandler>();
        self_ = player->GetComponent<game::ITarget>();
        // A new round's fighter (a pilot that plays on across scene loads): its last round's
        // plans are of no use here.
        nearGunSince_ = backOffUntil_ = stuckSince_ = escapeUntil_ = -1;
        reaches_ = 0;
        givenUpGuns_.clear();
        nextCoverChoice_ = nextOrbitChange_ = 0;
        lookCountdown_ = 0;
    }
    return static_cast<bool>(pelvis_);
}

// What is on screen: the guns lying about, the live opponents, the bullets in flight and the
// arena's walls and ledges. The lists are refreshed a few times a second, positions every frame.
void Autopilot::look(sk::World& world) {
    PilotSight& s = sight_;
    if (lookCountdown_-- <= 0) {
        lookCountdown_ = 30;
        guns_.clear();
        for (auto* g : world.FindObjectsOfType<game::InitializeWeaponToShoot>()) guns_.emplace_back(g->gameObject());
        foes_.clear();
        foeHands_.clear();
        foeHealth_.clear();
        for (game::ITarget* t : world.FindObjectsOfType<game::ITarget>())
            if (!t->PlayerOrAi()) {
                foes_.emplace_back(t);
                auto* c = dynamic_cast<sk::Component*>(t);
                foeHands_.emplace_back(c ? c->gameObject()->GetComponentInChildren<game::WeaponAttachHandler>() : nullptr);
                foeHealth_.emplace_back(c ? c->gameObject()->GetComponent<game::IHealthHandler>() : nullptr);
            }
        shots_.clear();
        // Spent bullets wait in their pool and fly again, so the list changes only as guns make
        // new ones; which of them fly is looked at every frame.
        for (auto* b : world.FindObjectsOfType<game::BulletInitializer>()) shots_.emplace_back(b);
        s.obstacles.clear();
        for (sk::GameObject* o : world.FindGameObjectsWithTag("Obstacles"))
            if (auto* box = o->GetComponent<sk::BoxCollider>()) {
                const sk::Vector3 c = o->transform()->TransformPoint(box->center());
                const sk::Vector3 h = glm::abs(o->transform()->lossyScale() * box->size()) * 0.5f;
                s.obstacles.push_back({{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}});
            }
        if (sk::GameObject* area = world.Find("NavWalkableArea")) {
            const sk::Vector3 c = area->transform()->position(), h = area->transform()->lossyScale() * 0.5f;
            s.arena = {{c.x - h.x + 0.5f, c.y - h.y + 0.5f}, {c.x + h.x - 0.5f, c.y + h.y - 0.5f}};
        }
    }
    s.guns.clear();
    for (const auto& g : guns_) {
        auto* gun = g ? g->GetComponent<game::InitializeWeaponToShoot>() : nullptr;
        if (gun && !gun->weaponAttached() && !gun->usedUp() && g->activeInHierarchy()) {
            const sk::Vector3 p = g->transform()->position();
            s.guns.push_back({p.x, p.y});
        }
    }
    s.foes.clear();
    s.foesArmed.clear();
    s.foesHealth.clear();
    for (size_t i = 0; i < foes_.size(); ++i)
        if (game::ITarget* t = foes_[i].get(); t && !t->Dead() && t->GetMyBodyTarget()) {
            const sk::Vector3 p = t->GetMyBodyTarget()->position();
            s.foes.push_back({p.x, p.y});
            s.foesArmed.push_back(foeHands_[i] && foeHands_[i]->weaponAttached());
            s.foesHealth.push_back(foeHealth_[i] ? foeHealth_[i]->Health() : 100);
        }
    s.shots.clear();
    for (const auto& ref : shots_) {
        game::BulletInitializer* b = ref.get();
        sk::Rigidbody* r = b ? b->bulletRigid.get() : nullptr;
        if (!r || !b->inFlight() || b->toIgnore.get() == self_.get()) continue;
        const sk::Vector3 p = r->position(), v = r->velocity();
        s.shots.push_back({{p.x, p.y}, {v.x, v.y}});
    }
    s.armed = gunHand_ && gunHand_->weaponAttached();
}

void Autopilot::Release(sk::World& world) {
    sk::InputSystem* input = sk::InputSystem::Find(world);
    if (input && touching_) input->FeedPointerUp(finger_, fingerAt_);
    touching_ = false;
}

void Autopilot::Update(sk::World& world) {
    // Screens first: the consent notice, an ad, the round's end, the start screen's shopping.
    // The thumb comes off the joystick while the other hand is at work.
    if (hand_->Update(world, touching_)) {
        Release(world);
        return;
    }
    if (!joystick_) joystick_ = world.FindObjectOfType<sk::Joystick>();
    sk::InputSystem* input = sk::InputSystem::Find(world);
    if (!findPlayer(world) || !joystick_ || !input) return;
    const sk::Vector3 p = pelvis_->position();
    const sk::Vector3 v = pelvis_->velocity();
    sk::Vector2 d;
    if (plan_ == Plan::Fight) {
        look(world);
        sight_.position = {p.x, p.y};
        sight_.velocity = {v.x, v.y};
        sight_.now = world.clock().frameTime;
        d = Fight(sight_);
    } else {
        d = Fly({p.x, p.y}, {v.x, v.y}, world.clock().frameTime);
    }

    // A finger on the joystick, as a player's would be: the first touch starts the round.
    sk::RectTransform* area = joystick_->background ? joystick_->background.get()
                                                    : joystick_->GetComponent<sk::RectTransform>();
    if (!area || world.clock().frameCount == 0) return;  // laid out by the first frame
    const sk::Transform* t = area->transform();
    const sk::Vector2 radius = area->rect().size() * 0.5f * sk::Vector2(t->lossyScale());
    const sk::Vector2 finger = sk::Vector2(t->position()) + d * radius;
    if (!touching_) input->FeedPointerDown(finger_, finger);
    else input->FeedPointerMove(finger_, finger);
    fingerAt_ = finger;
    touching_ = true;
}

// ---- The hand on the screens ----

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t\n");
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(" \t\n") - a + 1);
}

sk::Vector2 ScreenSize(sk::World& world) {
    if (sk::RenderSystem* rs = sk::RenderSystem::Find(world))
        return {static_cast<float>(rs->screenWidth()), static_cast<float>(rs->screenHeight())};
    return {540, 960};
}

std::string PathOf(const sk::Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

bool IsUpgradeCard(const SeenButton& b) {
    const std::string l = Lower(b.label);
    return l.find("level") != std::string::npos && l.find("coins") != std::string::npos;
}

// A shop item on sale shows its price and nothing else.
int ItemPrice(const SeenButton& b) {
    const std::string l = Trimmed(b.label);
    if (l.empty() || l.find_first_not_of("0123456789") != std::string::npos) return -1;
    return ScreenHand::NumberIn(l);
}

}  // namespace

ScreenHand::ScreenHand(SpendingPolicy policy) : policy_(policy) {}

int ScreenHand::NumberIn(const std::string& text) {
    const size_t a = text.find_first_of("0123456789");
    if (a == std::string::npos) return -1;
    long long n = 0;
    for (size_t i = a; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 2000000000) return -1;
    }
    return static_cast<int>(n);
}

bool ScreenHand::IsWayOn(const std::string& label) {
    // Read as words: "No, thanks!" is "no thanks".
    std::string words;
    for (const char c : Lower(label)) {
        const bool mark = c == ',' || c == '.' || c == '!' || c == '?' || c == ':';
        if (!mark && !(c == ' ' && (words.empty() || words.back() == ' '))) words += c;
    }
    const std::string l = Trimmed(words);
    static const char* const kWords[] = {"close", "x", "\u00d7", "\u2715", "back", "ok", "okay", "done", "play",
                                         "skip", "later", "not now", "got it", "great", "awesome", "collect", "claim"};
    for (const char* w : kWords)
        if (l == w) return true;
    static const char* const kStarts[] = {"next", "continue", "close", "back", "skip", "no thanks", "collect", "claim",
                                          "tap to continue"};
    for (const char* w : kStarts)
        if (l.rfind(w, 0) == 0) return true;
    return false;
}

std::vector<SeenButton> ScreenHand::Seen(sk::World& world) {
    std::vector<SeenButton> seen;
    sk::UiSystem* ui = sk::UiSystem::Find(world);
    if (!ui) return seen;
    const sk::Vector2 screen = ScreenSize(world);
    for (sk::Button* button : world.FindObjectsOfType<sk::Button>()) {
        if (!button->isActiveAndEnabled() || !button->interactable) continue;
        auto* rt = button->GetComponent<sk::RectTransform>();
        if (!rt) continue;
        sk::Vector3 corners[4];
        rt->GetWorldCorners(corners);
        const sk::Vector2 center = (sk::Vector2(corners[0]) + sk::Vector2(corners[2])) * 0.5f;
        if (center.x < 0 || center.y < 0 || center.x > screen.x || center.y > screen.y) continue;
        // Covered buttons (under a panel, outside a page's window) are not there for a finger.
        const sk::Graphic* top = ui->Raycast(center);
        bool mine = false;
        for (const sk::Transform* t = top ? top->transform() : nullptr; t && !mine; t = t->parent())
            mine = t == button->transform();
        if (!mine) continue;
        SeenButton b;
        b.object = button->gameObject();
        b.center = center;
        for (const sk::Text* text : button->GetComponentsInChildren<sk::Text>())
            if (text->isActiveAndEnabled() && !Trimmed(text->text).empty())
                b.label += (b.label.empty() ? "" : " ") + Trimmed(text->text);
        b.path = PathOf(button->transform());
        seen.push_back(std::move(b));
    }
    return seen;
}

int ScreenHand::coinsShown(sk::World& world) const {
    // The shop's own balance while it is open, else the top bar's coin pill.
    for (const sk::Text* text : world.FindObjectsOfType<sk::Text>())
        if (text->isActiveAndEnabled() && text->text.rfind("Coins: ", 0) == 0) return NumberIn(text->text);
    if (sk::GameObject* canvas = world.Find("Canvas"))
        if (sk::Transform* pill = canvas->transform()->Find("TopBar/CoinsPill/Amount"))
            if (auto* text = pill->gameObject()->GetComponent<sk::Text>()) return NumberIn(text->text);
    return -1;
}

bool ScreenHand::press(sk::World& world, const SeenButton& button) {
    sk::InputSystem* input = sk::InputSystem::Find(world);
    if (!input) return false;
    // One pointer for both: the joystick is let go first (this frame), the press comes after.
    if (shared_ && thumbDown_) {
        lookCountdown_ = 0;
        return true;
    }
    input->FeedPointerDown(finger_, button.center);
    fingerDown_ = true;
    fingerAt_ = button.center;
    presses_.push_back(button.label.empty() ? button.path : button.label);
    firstSeen_.clear();
    sk::log::Info("autopilot: pressed \"{}\" ({}) with {} coins shown", button.label, button.path, coinsShown(world));
    return true;
}

bool ScreenHand::spend(sk::World& world, const std::vector<SeenButton>& seen) {
    const int coins = coinsShown(world);
    if (coins < 0) return false;
    // In the shop: the cheapest look on sale that the coins cover.
    const SeenButton* item = nullptr;
    int itemPrice = 0;
    bool inShop = false;
    for (const SeenButton& b : seen)
        if (const int price = ItemPrice(b); price > 0) {
            inShop = true;
            if (cheapestItem_ <= 0 || price < cheapestItem_) cheapestItem_ = price;
            const bool refused = std::find(refused_.begin(), refused_.end(), b.path) != refused_.end();
            if (!refused && price <= coins && (!item || price < itemPrice)) item = &b, itemPrice = price;
        }
    if (inShop) {
        if (!wantItem_ || !item) return false;  // nothing more here: the way out is pressed next
        expecting_ = "item";
        coinsBefore_ = coins;
        refused_.push_back(item->path);
        return press(world, *item);
    }
    // The start screen.
    if (policy_.shopItem && wantItem_ && !shopOpened_ && coins >= cheapestItem_)
        for (const SeenButton& b : seen)
            if (Lower(Trimmed(b.label)) == "shop") {
                shopOpened_ = true;
                return press(world, b);
            }
    if (!policy_.upgrades) return false;
    const SeenButton* card = nullptr;
    int cardPrice = 0;
    for (const SeenButton& b : seen) {
        if (!IsUpgradeCard(b)) continue;
        // The price is the number before "coins"; the level comes first on the card.
        const std::string l = Lower(b.label);
        size_t end = l.find("coins");
        while (end > 0 && l[end - 1] == ' ') --end;
        size_t begin = end;
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(l[begin - 1]))) --begin;
        const int price = begin < end ? NumberIn(l.substr(begin, end - begin)) : -1;
        const bool refused = std::find(refused_.begin(), refused_.end(), b.path) != refused_.end();
        if (price >= 0 && price <= coins && !refused && (!card || price < cardPrice)) card = &b, cardPrice = price;
    }
    if (!card) return false;
    expecting_ = "upgrade";
    coinsBefore_ = coins;
    lastCard_ = card->path;
    return press(world, *card);
}

bool ScreenHand::Update(sk::World& world, bool roundUnderway) {
    thumbDown_ = roundUnderway;
    sk::InputSystem* input = sk::InputSystem::Find(world);
    if (!input || world.clock().frameCount == 0) return false;
    if (fingerDown_) {
        input->FeedPointerUp(finger_, fingerAt_);
        fingerDown_ = false;
        settle_ = 6;
        return true;
    }
    if (settle_ > 0) {
        if (--settle_ > 0) return true;
        lookCountdown_ = 0;  // and look again at once
        if (!expecting_.empty()) {
            // A purchase shows as coins gone; one that took none is not tried again this visit.
            const int coins = coinsShown(world);
            const bool bought = coins >= 0 && coinsBefore_ >= 0 && coins < coinsBefore_;
            if (expecting_ == "upgrade") {
                if (bought) ++upgradesBought_;
                else refused_.push_back(lastCard_);
            } else if (bought) {
                ++itemsBought_;
                wantItem_ = false;
            }
            expecting_.clear();
        }
        return true;
    }
    // A look every few frames between rounds, twice a second in the round (nothing there needs
    // the hand); a new scene is looked at at once, before the joystick starts its round.
    sk::GameObject* canvas = world.Find("Canvas");
    if (canvas == visit_.get() && lookCountdown_-- > 0) return busy_;
    lookCountdown_ = roundUnderway ? 30 : 4;
    busy_ = look(world, canvas, roundUnderway);
    return busy_;
}

bool ScreenHand::look(sk::World& world, sk::GameObject* canvas, bool roundUnderway) {
    // A start screen of its own each time the game scene is loaded.
    if (canvas != visit_.get()) {
        visit_ = canvas;
        refused_.clear();
        shopOpened_ = false;
    }
    const std::vector<SeenButton> seen = Seen(world);
    // A knockout victory, as its title announces it: time for a treat from the shop. Titles are
    // read only when a screen offers a way on, as the round's end does.
    if (canvas && announced_.get() != canvas &&
        std::any_of(seen.begin(), seen.end(), [](const SeenButton& b) { return IsWayOn(b.label); }))
        for (const sk::Text* text : world.FindObjectsOfType<sk::Text>())
            if (text->isActiveAndEnabled() && Lower(text->text).find("knockout victory") != std::string::npos) {
                announced_ = canvas;
                ++knockouts_;
                wantItem_ = policy_.shopItem;
                break;
            }

    // An ad's close button, as soon as it shows.
    if (auto* ads = world.GetSystem<sk::AdMediation>(); ads && ads->panel() && ads->panel()->closeShown())
        for (const SeenButton& b : seen)
            if (b.object.get() == ads->panel()->closeButton.get()) return press(world, b);
    if (!roundUnderway && spend(world, seen)) return true;
    // Any other screen: its way out or on, once it has been read.
    const double now = world.clock().frameTime;
    std::map<std::string, double> stillSeen;
    const SeenButton* ready = nullptr;
    for (const SeenButton& b : seen) {
        if (!IsWayOn(b.label)) continue;
        const auto it = firstSeen_.find(b.path);
        const double since = it == firstSeen_.end() ? now : it->second;
        stillSeen[b.path] = since;
        if (now - since >= kReadSeconds && !ready) ready = &b;
    }
    firstSeen_ = std::move(stillSeen);
    if (ready) return press(world, *ready);
    return !firstSeen_.empty();
}

}  // namespace skyknock
