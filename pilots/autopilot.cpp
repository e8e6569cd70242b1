#include "pilots/autopilot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace pilots {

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

Autopilot::Autopilot() : Autopilot(FirstArenaTour()) {}

Autopilot::Autopilot(std::vector<sk::Vector2> tour) : tour_(std::move(tour)) {
    if (tour_.empty()) tour_.push_back({0, 5});
}

Autopilot::Autopilot(Plan plan, uint64_t seed, ScreenHand* hand, Skills skills) : Autopilot(FirstArenaTour()) {
    plan_ = plan;
    skills_ = skills;
    rng_.seed(seed);
    if (hand) hand_ = hand;
}

PilotSight PilotSight::Of(const host::PilotView& view) {
    PilotSight s;
    s.now = view.now;
    if (const host::SeenFighter* me = view.player()) {
        s.position = me->position;
        s.velocity = me->velocity;
        s.armed = me->armed;
    }
    for (const host::SeenGun& g : view.guns) s.guns.push_back(g.position);
    for (const host::SeenFighter& f : view.fighters) {
        // A bar drawn empty is a fighter down; one without a bar drawn is taken as standing.
        if (f.player || f.health == 0) continue;
        s.foes.push_back(f.position);
        s.foesArmed.push_back(f.armed);
        s.foesHealth.push_back(f.health < 0 ? 1.0f : f.health);
    }
    for (const host::SeenShot& shot : view.shots)
        if (!shot.own) s.shots.push_back({shot.position, shot.velocity});
    s.obstacles = view.obstacles;
    if (view.arenaShown) s.arena = view.arena;
    return s;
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
    if (!skills_.position && sight.armed) return Wander(sight);
    if (sight.now >= nextOrbitChange_) {
        // Keep moving round the opponent, changing side and height now and then, so its aim lags.
        orbitAngle_ = Uniform(rng_, -1.0f, 1.0f);
        heightBias_ = Uniform(rng_, -2.0f, 2.5f);
        nextOrbitChange_ = sight.now + Uniform(rng_, 0.6f, 1.8f);
    }
    // Armed, close in on the nearest opponent when it is the last, or weak; otherwise let the
    // opponents wear each other down from a safe distance.
    float weakest = 1e9f;
    for (const float h : sight.foesHealth) weakest = std::min(weakest, h);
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
    const bool hide = skills_.cover;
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
                if (hide)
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

sk::Vector2 Autopilot::Wander(const PilotSight& sight) {
    if (sight.now >= nextWander_) {
        wanderPoint_ = {Uniform(rng_, sight.arena.min.x + 1, sight.arena.max.x - 1),
                        Uniform(rng_, sight.arena.min.y + 1, sight.arena.max.y - 1)};
        nextWander_ = sight.now + Uniform(rng_, 1.5f, 3.5f);
    }
    sk::Vector2 goal = wanderPoint_;
    for (const PilotSight::Box& b : sight.obstacles)
        if (Inside(goal, {b.min - kObstacleMargin, b.max + kObstacleMargin})) goal.y = b.max.y + kObstacleMargin + 0.2f;
    return goal;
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
    // Without the skill of positioning, an armed pilot drifts where it drifts, under fire or not.
    const bool circling = threat >= 0 && !fetching && (skills_.position || !sight.armed);
    if (circling) {
        float weakest = 1e9f;
        for (const float h : sight.foesHealth) weakest = std::min(weakest, h);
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
    if (!circling)
        if (const sk::Vector2 escape = Unstick(sight); !std::isnan(escape.x)) aim = escape;
    const sk::Vector2 dodge = skills_.dodge ? Dodge(sight) : sk::Vector2(0);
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

void Autopilot::newFighter() {
    // A new round's fighter (a pilot that plays on across scene loads): its last round's plans
    // are of no use here.
    nearGunSince_ = backOffUntil_ = stuckSince_ = escapeUntil_ = -1;
    reaches_ = 0;
    givenUpGuns_.clear();
    nextCoverChoice_ = nextOrbitChange_ = nextWander_ = 0;
}

host::PilotHands Autopilot::Play(const host::PilotView& view) {
    host::PilotHands hands;
    // Screens first: the consent notice, an ad, the round's end, the start screen's shopping.
    // The thumb comes off the joystick while the other hand is at work.
    const ScreenHand::Answer hand = hand_->Play(view, thumb_.down);
    hands.tap = hand.tap;
    if (hand.busy) {
        thumb_.down = false;
        return hands;
    }
    const host::SeenFighter* me = view.player();
    // No joystick yet (the first frame, an overlay): the thumb stays where it is.
    if (!view.joystick.shown) {
        hands.thumb = thumb_;
        return hands;
    }
    // The fighter not on screen (the camera has yet to find it): the thumb rests on the
    // joystick, which starts the round, until it shows.
    if (!me) {
        thumb_ = {true, view.joystick.center};
        hands.thumb = thumb_;
        return hands;
    }
    if (me->id != fighter_) {
        if (fighter_ != 0) newFighter();
        fighter_ = me->id;
    }
    sk::Vector2 d;
    if (plan_ == Plan::Fight) d = Fight(PilotSight::Of(view));
    else d = Fly(me->position, me->velocity, view.now);
    // A finger on the joystick, as a player's would be: the first touch starts the round.
    thumb_ = {true, view.joystick.center + d * view.joystick.radius};
    hands.thumb = thumb_;
    return hands;
}

}  // namespace pilots
