#include "pilots/novice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace pilots {

namespace {

// An arrow drawn this near the player's fighter (a share of the screen's width) is one beside it.
constexpr float kBesideShare = 0.3f;
// How far the thumb's aim strays (metres) and how quickly the straying turns (seconds).
constexpr float kAimStray = 1.3f;
constexpr float kAimStraySeconds = 1.5f;
// How much a thumb trembles (deflection) and how quickly.
constexpr float kTremor = 0.07f;
constexpr float kTremorSeconds = 0.2f;
// Deflection a thumb moves in a second at most.
constexpr float kThumbSpeed = 5.0f;

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

sk::Vector2 Turned(sk::Vector2 v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

sk::Vector2 AtMost(sk::Vector2 v, float most) {
    const float l = glm::length(v);
    return l > most ? v * (most / l) : v;
}

}  // namespace

Novice::Novice(uint64_t seed) : rng_(seed) {
    reaction_ = uniform(static_cast<float>(kQuickestReaction), static_cast<float>(kSlowestReaction));
    cruise_ = uniform(4.5f, 6.0f);
    fightDistance_ = uniform(4.5f, 8.0f);
    orbitSide_ = uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
}

float Novice::uniform(float a, float b) {
    return a + (b - a) * static_cast<float>(rng_() >> 11) * (1.0f / 9007199254740992.0f);
}

Novice::Glance Novice::glance(const host::PilotView& view) {
    Glance g;
    g.now = view.now;
    g.screenId = view.screenId;
    g.joystick = view.joystick.shown;
    g.joystickCentre = view.joystick.center;
    g.joystickRadius = view.joystick.radius;
    if (view.arenaShown) g.arena = view.arena, g.arenaShown = true;
    if (const host::SeenFighter* me = view.player()) {
        g.meSeen = true;
        g.me = me->id;
        g.position = me->position;
        g.velocity = me->velocity;
        g.onScreen = me->screen;
        g.armed = me->armed;
    }
    for (const host::SeenFighter& f : view.fighters)
        if (!f.player && f.health != 0) g.foes.push_back(f.position);
    for (const host::SeenGun& gun : view.guns) g.guns.push_back({gun.id, gun.position});
    for (const host::SeenArrow& a : view.arrows) {
        if (LowerCase(a.label).find("you") != std::string::npos) {
            g.arrowToMe = true;
            g.arrowToMeWay = a.direction;
        } else if (g.meSeen && glm::distance(a.screen, g.onScreen) < kBesideShare * view.screen.x) {
            g.arrowBeside = true;
            g.arrowWay = a.direction;
        }
    }
    return g;
}

void Novice::read(const host::PilotView& view) {
    if (lastRead_ >= 0 && view.now - lastRead_ < kReadEverySeconds) return;
    lastRead_ = view.now;
    for (const host::SeenText& t : view.texts())
        if (LowerCase(t.text).find("gun") != std::string::npos) knowsGuns_ = true;
}

const Novice::Glance& Novice::seen(double now) const {
    const Glance* best = &glances_.front();
    for (const Glance& g : glances_)
        if (now - g.now >= reaction_ - 1e-9) best = &g;
    return *best;
}

void Novice::wander(double dt) {
    std::normal_distribution<float> normal(0.0f, 1.0f);
    const float t = static_cast<float>(dt);
    const float aim = kAimStray * std::sqrt(2 * t / kAimStraySeconds);
    aimOffset_ += -aimOffset_ * (t / kAimStraySeconds) + sk::Vector2(normal(rng_), normal(rng_)) * aim;
    const float shake = kTremor * std::sqrt(2 * t / kTremorSeconds);
    tremor_ += -tremor_ * (t / kTremorSeconds) + sk::Vector2(normal(rng_), normal(rng_)) * shake;
}

sk::Vector2 Novice::goal(const Glance& g) {
    if (g.armed) knowsGuns_ = true;  // a gun came to hand: so that is what those things are
    sk::Vector2 goal = g.position;
    bool found = false;
    auto nearest = [&](const std::vector<sk::Vector2>& points) {
        float best = 1e30f;
        for (const sk::Vector2 p : points)
            if (const float d = glm::distance(p, g.position); d < best) best = d, goal = p, found = true;
    };
    if (!g.armed && g.arrowBeside) {
        doing_ = Doing::FollowingArrow;
        goal = g.position + g.arrowWay * 4.0f;
        found = true;
    } else if (!g.armed && knowsGuns_) {
        std::vector<sk::Vector2> spotted;
        for (const Glance::Gun& gun : g.guns) {
            const auto it = gunsFirstSeen_.find(gun.id);
            if (it != gunsFirstSeen_.end() && g.now - it->second >= kSpotGunSeconds) spotted.push_back(gun.position);
        }
        nearest(spotted);
        if (found) doing_ = Doing::FetchingGun;
    }
    if (!found && !g.foes.empty()) {
        nearest(g.foes);
        if (g.now >= nextSideChange_) {
            orbitSide_ = -orbitSide_;
            nextSideChange_ = g.now + uniform(2.0f, 5.0f);
        }
        sk::Vector2 away = g.position - goal;
        away = glm::length(away) > 1e-3f ? glm::normalize(away) : sk::Vector2(0, 1);
        // Unarmed, a newcomer flies at the opponent to knock it out; armed, keeps a little way off.
        const float distance = g.armed ? fightDistance_ : 2.5f;
        doing_ = g.armed ? Doing::Fighting : Doing::Approaching;
        goal += Turned(away, 0.6f * orbitSide_) * distance;
    } else if (!found) {
        doing_ = Doing::Looking;
        if (g.now >= nextWanderTurn_) {
            const float a = uniform(0, 6.2831853f);
            wanderWay_ = {std::cos(a), std::sin(a)};
            nextWanderTurn_ = g.now + uniform(2.0f, 4.0f);
        }
        goal = g.position + wanderWay_ * 4.0f;
    }
    goal += aimOffset_;
    // Pushing and not moving: try another way for a moment, up and to a side.
    if (g.now < escapeUntil_) {
        doing_ = Doing::Escaping;
        goal = g.position + escapeWay_;
    } else if (stuckSince_ < 0 || g.now - stuckSince_ >= 1.5) {
        const bool stuck = stuckSince_ >= 0 && glm::distance(g.position, stuckFrom_) < 0.5f &&
                           glm::distance(goal, g.position) > 2.0f;
        stuckSince_ = g.now;
        stuckFrom_ = g.position;
        if (stuck) {
            escapeWay_ = sk::Vector2(uniform(0, 1) < 0.5f ? -3.0f : 3.0f, 3.0f);
            escapeUntil_ = g.now + 1.0;
            doing_ = Doing::Escaping;
            goal = g.position + escapeWay_;
        }
    }
    // The walls are in plain sight.
    if (g.arenaShown) goal = glm::clamp(goal, g.arena.min + 0.8f, g.arena.max - 0.8f);
    return goal;
}

sk::Vector2 Novice::steer(const Glance& g, sk::Vector2 goal) const {
    // Where the fighter will have drifted by the time the thumb acts on what was seen.
    const sk::Vector2 ahead = g.position + g.velocity * static_cast<float>(reaction_);
    const sk::Vector2 wanted = AtMost(goal - ahead, cruise_);
    return AtMost((wanted - g.velocity) * 0.45f + sk::Vector2(0, 0.1f), 1.0f);
}

host::PilotHands Novice::Play(const host::PilotView& view) {
    host::PilotHands hands;
    const double dt = lastFrame_ < 0 ? 0 : std::clamp(view.now - lastFrame_, 0.0, 0.1);
    lastFrame_ = view.now;
    glances_.push_back(glance(view));
    while (glances_.size() > 2 && view.now - glances_[1].now >= reaction_) glances_.pop_front();
    read(view);
    wander(dt);
    if (!view.joystick.shown) {
        doing_ = Doing::Waiting;
        thumb_ = {0, 0};
        return hands;
    }
    // A new screen is looked over before the joystick is touched.
    if (view.screenId != screen_) {
        screen_ = view.screenId;
        screenSince_ = view.now;
        touched_ = false;
        gunsFirstSeen_.clear();
    }
    for (const Glance::Gun& gun : glances_.back().guns) gunsFirstSeen_.try_emplace(gun.id, view.now);
    if (!touched_ && view.now - screenSince_ < kFirstLookSeconds + reaction_) {
        doing_ = Doing::Looking;
        return hands;
    }
    touched_ = true;
    const Glance& g = seen(view.now);
    sk::Vector2 wanted{0, 0.1f};
    if (g.screenId != screen_) {
        doing_ = Doing::Looking;  // what was seen is of the last screen: wait for this one
    } else if (!g.meSeen) {
        doing_ = Doing::Lost;
        // The fighter is beyond the edge its arrow is at: push the other way, back into view.
        if (g.arrowToMe) wanted = -g.arrowToMeWay * 0.8f;
    } else {
        wanted = steer(g, goal(g));
    }
    const sk::Vector2 move = wanted - thumb_;
    thumb_ += AtMost(move, kThumbSpeed * static_cast<float>(dt));
    const sk::Vector2 shown = AtMost(thumb_ + tremor_, 1.0f);
    hands.thumb = {true, view.joystick.center + shown * view.joystick.radius};
    return hands;
}

}  // namespace pilots
