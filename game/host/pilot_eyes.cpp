/*
 * Builds a picture of the game from what a player could see on the screen, for a pilot to act on.
 * Look runs once per view: it refreshes cached lists of objects now and then, and from them fills
 * in the fighters, guns, shots, arrows, arena and joystick that are shown at this moment.
 * Velocities come from tracks of earlier sightings, kept by instance id. Texts and buttons are
 * read separately, through a callback the view is given, which uses the frame and screen size of
 * the latest Look.
 */
#include "game/host/pilot_eyes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/services/ad_mediation.h"
#include "engine/services/house_ad_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/bullet_initializer.h"
#include "game/combat/health_handler.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/core/contracts.h"
#include "game/host/content_names.h"
#include "game/hud/gun_pointer.h"
#include "game/hud/write_ui_scriptable.h"
#include "game/match/levle_loader.h"
#include "game/movement/arena_navigation.h"
#include "game/movement/fighter_root.h"
#include "game/movement/offscreen_fighter_arrows.h"

namespace host {

namespace {

bool Drawn(const sk::MeshRenderer* r) { return r && r->isActiveAndEnabled(); }

sk::Vector3 DrawnCentre(const sk::MeshRenderer& r) { return r.transform()->TransformPoint(r.center); }

// The play-plane box a drawn mesh covers.
PlaneBox DrawnBox(const sk::MeshRenderer& r) {
    const sk::Matrix4 m = r.meshToWorld();
    // A capsule's height is taken relative to its width: a size of 0.5 by 2 gives 0.5 * 2 / 0.5 =
    // 2. Other meshes, and a capsule of zero width, use a unit box.
    const float halfHeight = r.mesh == sk::PrimitiveType::Capsule && r.size.x > 0 ? 0.5f * r.size.y / r.size.x : 0.5f;
    // Starts inside out, so the first corner sets both ends.
    PlaneBox box{sk::Vector2(1e30f), sk::Vector2(-1e30f)};
    // The three low bits of `i` choose the sides: 5 (binary 101) is +x, -y, +z. All eight corners
    // are needed because a rotated mesh can have its extremes at any of them.
    for (int i = 0; i < 8; ++i) {
        const sk::Vector4 corner{i & 1 ? 0.5f : -0.5f, i & 2 ? halfHeight : -halfHeight, i & 4 ? 0.5f : -0.5f, 1};
        const sk::Vector2 p{m * corner};
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

// "  Play \n" has its first kept character at 2 and its last at 5, so 4 characters remain. Blank
// text gives an empty string, which the callers take as nothing to show.
std::string Trimmed(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t\n");
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(" \t\n") - a + 1);
}

// Built from the leaf upwards, each parent put in front: "Amount", then "CoinsPill/Amount", and so
// on to the root.
std::string PathOf(const sk::Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// The midpoint of two opposite corners, which holds for a rotated rectangle too. Callers compare
// it with the screen size unconverted, so the canvas's world units have to be screen pixels.
sk::Vector2 CentreOf(const sk::RectTransform& rt) {
    sk::Vector3 corners[4];
    rt.GetWorldCorners(corners);
    return (sk::Vector2(corners[0]) + sk::Vector2(corners[2])) * 0.5f;
}

bool OnScreen(sk::Vector2 p, sk::Vector2 screen) { return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y; }

// Inactive parts are included, as they may be switched on before the next refresh; Drawn decides
// at each look.
std::vector<sk::Ref<sk::MeshRenderer>> RenderersOf(sk::GameObject& o) {
    std::vector<sk::Ref<sk::MeshRenderer>> out;
    for (sk::MeshRenderer* r : o.GetComponentsInChildren<sk::MeshRenderer>(true)) out.emplace_back(r);
    return out;
}

}  // namespace

void PilotEyes::refresh(sk::World& world) {
    // Which health bar is whose: the bar shows the value its fighter's health writes.
    std::map<const game::FloatValue*, sk::Image*> bars;
    // Keyed by the value asset's address, the one thing a bar and a fighter's health share. Hidden
    // bars are included because they may appear later.
    for (game::WriteUIScriptable* w : world.FindObjectsOfType<game::WriteUIScriptable>(true))
        if (w->floatValue.Variable && w->fillImage) bars[w->floatValue.Variable.get()] = w->fillImage.get();

    fighters_.clear();
    for (game::ITarget* t : world.FindObjectsOfType<game::ITarget>()) {
        // ITarget is an interface; the cast reaches the component behind it and so its game
        // object. A target that is no component is skipped.
        auto* c = dynamic_cast<sk::Component*>(t);
        if (!c) continue;
        Fighter f;
        f.root = c->gameObject();
        f.target = t;
        f.body = t->GetMyBodyTarget();
        f.renderers = RenderersOf(*c->gameObject());
        if (f.body) f.bodyRenderer = f.body->gameObject()->GetComponent<sk::MeshRenderer>();
        // A fighter whose health value no bar shows keeps an empty `bar`, and its health is then
        // not read.
        if (auto* health = c->gameObject()->GetComponent<game::HealthHandler>())
            if (auto it = bars.find(health->healthTracker()); it != bars.end()) f.bar = it->second;
        fighters_.push_back(std::move(f));
    }
    guns_.clear();
    for (auto* g : world.FindObjectsOfType<game::InitializeWeaponToShoot>()) guns_.push_back({g, RenderersOf(*g->gameObject())});
    // Spent bullets wait in their pool and fly again, so the list changes only as guns make new
    // ones; which of them fly is looked at every frame.
    shots_.clear();
    for (auto* b : world.FindObjectsOfType<game::BulletInitializer>()) shots_.push_back({b, RenderersOf(*b->gameObject())});
    obstacles_.clear();
    for (sk::GameObject* o : world.FindGameObjectsWithTag(names::kObstacleTag))
        for (auto& r : RenderersOf(*o)) obstacles_.push_back(r);
    arrows_.clear();
    for (auto* pointer : world.FindObjectsOfType<game::GunPointer>(true))
        if (pointer->arrow) arrows_.emplace_back(pointer->arrow.get());
    arrowHolders_.clear();
    // Only the holders are kept: their children, the arrows themselves, are listed anew at each
    // look.
    for (auto* holder : world.FindObjectsOfType<game::OffscreenFighterArrows>(true))
        arrowHolders_.emplace_back(holder->gameObject());
    joystick_ = world.FindObjectOfType<sk::Joystick>();
    camera_ = sk::Camera::main();
    levelLoaders_.clear();
    for (auto* loader : world.FindObjectsOfType<game::LevleLoader>()) levelLoaders_.emplace_back(loader);
}

// Average velocity over about the last kMotionWindow seconds, which smooths out single frames. It
// stamps the sample with view_.now, so Look must set the time before calling it.
sk::Vector2 PilotEyes::motion(uint64_t id, sk::Vector2 position) {
    std::deque<Sample>& track = tracks_[id];
    track.push_back({view_.now, position});
    while (track.size() > 2 && view_.now - track[1].time >= kMotionWindow - 1e-6) track.pop_front();
    const Sample& first = track.front();
    const double dt = view_.now - first.time;
    // A first sighting, or a second look at the same instant, has no elapsed time to divide by and
    // gives zero.
    return dt > 1e-6 ? (position - first.position) / static_cast<float>(dt) : sk::Vector2(0);
}

const PilotView& PilotEyes::Look(sk::World& world) {
    // An alias, not a copy: motion() and lookAtScreens() read the same view through view_.
    PilotView& v = view_;
    v.now = world.clock().frameTime;
    v.frame = world.clock().frameCount;
    sk::RenderSystem* rs = sk::RenderSystem::Find(world);
    if (rs) v.screen = {static_cast<float>(rs->screenWidth()), static_cast<float>(rs->screenHeight())};
    sk::GameObject* canvas = world.Find(names::kGameCanvas);
    v.screenId = canvas ? canvas->instanceId() : 0;
    // Searching the whole world is left to every kRefreshFrames frames, unless the canvas is a
    // different object, as after a scene change, or the frame count has gone back, as in a new
    // world.
    if (v.screenId != refreshedFor_ || v.frame >= refreshedAt_ + kRefreshFrames || v.frame < refreshedAt_) {
        refresh(world);
        refreshedFor_ = v.screenId;
        refreshedAt_ = v.frame;
    }

    v.fighters.clear();
    v.guns.clear();
    v.shots.clear();
    v.obstacles.clear();
    v.arenaShown = false;
    if (!camera_ || !camera_->isActiveAndEnabled()) camera_ = sk::Camera::main();
    // Without a render system there is no camera, `seen` fails for everything, and the view has no
    // fighters, guns or shots.
    const sk::Camera* camera = rs ? camera_.get() : nullptr;
    // What a camera drew onto the screen, where.
    auto seen = [&](const sk::MeshRenderer* r, sk::Vector2& screen) {
        // `screen` is written even when the answer is false, so callers may use it only after a
        // true.
        if (!camera || !Drawn(r)) return false;
        const sk::Vector3 s = camera->WorldToScreenPoint(DrawnCentre(*r));
        screen = {s.x, s.y};
        // A point behind the camera can still project to coordinates within the screen, hence the
        // depth test.
        return s.z > 0 && OnScreen(screen, v.screen);
    };

    std::map<const sk::GameObject*, size_t> fighterAt;  // fighter root -> its place in the view
    const game::ITarget* self = nullptr;
    for (const Fighter& f : fighters_) {
        // The lists may be some frames old, so anything destroyed since the refresh is skipped
        // here; the loops below do the same.
        if (!f.root || !f.target) continue;
        // The body where it is drawn; else wherever any of its parts are.
        sk::Vector2 screen{0};
        sk::Vector3 at{0};
        int parts = 0;
        if (const sk::MeshRenderer* body = f.bodyRenderer.get(); body && seen(body, screen)) {
            at = DrawnCentre(*body);
            parts = 1;
        } else {
            // The average of the parts in view: two parts at x 100 and 200 put the fighter at 150.
            // With none in view the fighter is left out altogether.
            sk::Vector2 sum{0};
            for (const auto& ref : f.renderers) {
                sk::Vector2 s;
                if (!seen(ref.get(), s)) continue;
                sum += s;
                at += DrawnCentre(*ref);
                ++parts;
            }
            if (parts == 0) continue;
            screen = sum / static_cast<float>(parts);
            at /= static_cast<float>(parts);
        }
        SeenFighter seenFighter;
        seenFighter.id = f.root->instanceId();
        seenFighter.player = f.target->PlayerOrAi();
        seenFighter.screen = screen;
        seenFighter.position = sk::Vector2(at);
        seenFighter.velocity = motion(seenFighter.id, seenFighter.position);
        // Health is read off the bar as a player would, so only while the bar is on and its centre
        // is on the screen. Otherwise the field keeps its default.
        if (const sk::Image* bar = f.bar.get(); bar && bar->isActiveAndEnabled() && bar->rectTransform() &&
                                                OnScreen(CentreOf(*bar->rectTransform()), v.screen))
            seenFighter.health = std::clamp(bar->fillAmount, 0.0f, 1.0f);
        // Set only when the player's fighter is in view this time; the shots below are matched
        // against it.
        if (seenFighter.player) self = f.target.get();
        // An index rather than a pointer, since the vector may move its elements as it grows.
        fighterAt[f.root.get()] = v.fighters.size();
        v.fighters.push_back(seenFighter);
    }

    for (const Gun& g : guns_) {
        const game::InitializeWeaponToShoot* gun = g.gun.get();
        if (!gun || gun->usedUp()) continue;
        sk::Vector2 screen{0};
        const sk::MeshRenderer* shown = nullptr;
        // The first part in view stands for the whole gun; `screen` then holds that part's place.
        for (const auto& ref : g.renderers)
            if (seen(ref.get(), screen)) {
                shown = ref.get();
                break;
            }
        if (!shown) continue;
        // Relies on the fighters being listed already. A held gun never enters the list of guns,
        // and it arms its holder only if both are in view.
        if (gun->weaponAttached()) {
            // In a hand: the fighter holding it is armed.
            if (auto it = fighterAt.find(game::FighterRootOf(gun->gameObject())); it != fighterAt.end())
                v.fighters[it->second].armed = true;
            continue;
        }
        v.guns.push_back({gun->gameObject()->instanceId(), screen, sk::Vector2(DrawnCentre(*shown))});
    }

    for (const Shot& s : shots_) {
        const game::BulletInitializer* b = s.bullet.get();
        if (!b || !b->inFlight()) continue;
        for (const auto& ref : s.renderers) {
            sk::Vector2 screen;
            if (!seen(ref.get(), screen)) continue;
            SeenShot shot;
            shot.id = b->gameObject()->instanceId();
            shot.screen = screen;
            shot.position = sk::Vector2(DrawnCentre(*ref));
            shot.velocity = motion(shot.id, shot.position);
            // Own means the bullet is set to ignore the player's target. With the player out of
            // view no shot counts as own.
            shot.own = self && b->toIgnore.get() == self;
            v.shots.push_back(shot);
            // One visible part is enough; going on would list the same bullet twice.
            break;
        }
    }

    v.arrows.clear();
    auto seenArrow = [&](const sk::GameObject* arrow) {
        if (!arrow || !sk::CanvasGroup::Shown(arrow)) return;
        SeenArrow a;
        const sk::Transform* t = arrow->transform();
        a.screen = sk::Vector2(t->position());
        if (!OnScreen(a.screen, v.screen)) return;
        const sk::Vector2 up{t->up()};
        // The arrow points along its up axis, flattened to the screen. If that axis has almost no
        // length there, straight up is used, since normalizing it would divide by nearly zero.
        a.direction = glm::length(up) > 1e-6f ? glm::normalize(up) : sk::Vector2(0, 1);
        bool coloured = false;
        for (const sk::Image* image : arrow->GetComponentsInChildren<sk::Image>())
            if (image->isActiveAndEnabled() && !coloured) {
                const sk::Color c = image->drawnColor();
                a.colour = {c.r, c.g, c.b, c.a};
                coloured = true;
            }
        // Texts are joined with a space: "12" and "m" become "12 m".
        for (const sk::Text* text : arrow->GetComponentsInChildren<sk::Text>())
            if (text->isActiveAndEnabled() && !Trimmed(text->text).empty())
                a.label += (a.label.empty() ? "" : " ") + Trimmed(text->text);
        v.arrows.push_back(std::move(a));
    };
    for (const auto& arrow : arrows_) seenArrow(arrow.get());
    for (const auto& holder : arrowHolders_)
        if (const sk::GameObject* h = holder.get())
            for (const sk::Transform* child : h->transform()->children()) seenArrow(child->gameObject());

    // Unlike fighters and guns, obstacles count wherever they are drawn, on the screen or not.
    for (const auto& ref : obstacles_)
        if (Drawn(ref.get())) v.obstacles.push_back(DrawnBox(*ref));
    for (const auto& loader : levelLoaders_)
        if (sk::GameObject* level = loader ? loader->placedLevel() : nullptr)
            if (auto* nav = level->GetComponent<game::ArenaNavigation>()) {
                // Where a fighter's body can be: the walkable area less half a body.
                const sk::Vector2 origin{level->transform()->position()};
                // The bounds are relative to the level's position. With the level at 0 and bounds
                // of -8 to 8, the body's centre can be from -7.5 to 7.5.
                v.arena = {origin + nav->min + 0.5f, origin + nav->max - 0.5f};
                v.arenaShown = true;
                break;
            }

    // Tracks of what is no longer seen are forgotten.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = v.now - it->second.back().time > 1.0 ? tracks_.erase(it) : std::next(it);

    v.joystick = {};
    // The joystick, once the first frame has laid it out.
    if (sk::Joystick* joystick = joystick_.get(); v.frame > 0 && joystick && joystick->isActiveAndEnabled()) {
        sk::RectTransform* area =
            joystick->background ? joystick->background.get() : joystick->GetComponent<sk::RectTransform>();
        if (area) {
            const sk::Transform* t = area->transform();
            v.joystick.shown = true;
            v.joystick.center = sk::Vector2(t->position());
            // Half the size on each axis, scaled to the screen: 200 units wide at a scale of 1.5
            // gives 150.
            v.joystick.radius = area->rect().size() * 0.5f * sk::Vector2(t->lossyScale());
        }
    }
    // The callback holds `this` and a reference to the world, so both must still be alive whenever
    // it runs.
    v.readScreensWith([this, &world](std::vector<SeenText>& texts, std::vector<SeenButton>& buttons) {
        lookAtScreens(world, texts, buttons);
    });
    return view_;
}

// Adds to the two vectors without clearing them.
void PilotEyes::lookAtScreens(sk::World& world, std::vector<SeenText>& texts, std::vector<SeenButton>& buttons) {
    const PilotView& v = view_;
    sk::UiSystem* ui = sk::UiSystem::Find(world);
    if (!ui) return;
    // The canvases' texts and buttons, looked for again as the other lists are.
    if (screensFor_ != v.screenId || v.frame >= screensAt_ + kRefreshFrames || v.frame < screensAt_) {
        screensFor_ = v.screenId;
        screensAt_ = v.frame;
        texts_.clear();
        for (sk::Text* t : world.FindObjectsOfType<sk::Text>(true)) texts_.push_back({t, PathOf(t->transform())});
        buttons_.clear();
        for (sk::Button* b : world.FindObjectsOfType<sk::Button>(true)) {
            Press press{b, PathOf(b->transform()), {}};
            // Hidden labels are collected too and filtered on reading, so a label that changes
            // with the button's state is picked up without a new search.
            for (sk::Text* t : b->GetComponentsInChildren<sk::Text>(true)) press.labels.emplace_back(t);
            buttons_.push_back(std::move(press));
        }
    }
    for (const Shown& shown : texts_) {
        const sk::Text* t = shown.text.get();
        if (!t || !t->isActiveAndEnabled() || !t->rectTransform() || !sk::CanvasGroup::Shown(t->gameObject())) continue;
        std::string text = Trimmed(t->text);
        if (text.empty()) continue;
        const sk::Vector2 centre = CentreOf(*t->rectTransform());
        // The centre decides: a text partly in view with its centre outside is left out.
        if (!OnScreen(centre, v.screen)) continue;
        texts.push_back({std::move(text), centre, shown.path});
    }
    // Stays null unless an ad panel is showing its close button, and then no button is marked as
    // closing an ad.
    const sk::GameObject* adClose = nullptr;
    if (auto* ads = world.GetSystem<sk::AdMediation>(); ads && ads->panel() && ads->panel()->closeShown())
        adClose = ads->panel()->closeButton.get();
    for (const Press& press : buttons_) {
        sk::Button* button = press.button.get();
        if (!button || !button->isActiveAndEnabled() || !button->interactable) continue;
        auto* rt = button->GetComponent<sk::RectTransform>();
        if (!rt) continue;
        const sk::Vector2 centre = CentreOf(*rt);
        if (!OnScreen(centre, v.screen)) continue;
        // Covered buttons (under a panel, outside a page's window) are not there for a finger.
        const sk::Graphic* top = ui->Raycast(centre);
        bool mine = false;
        // The topmost graphic at the button's centre is often its label or icon, so the search
        // climbs from there until it meets the button. Hitting nothing, or something outside the
        // button, leaves it out.
        for (const sk::Transform* t = top ? top->transform() : nullptr; t && !mine; t = t->parent())
            mine = t == button->transform();
        if (!mine) continue;
        SeenButton b;
        b.id = button->gameObject()->instanceId();
        b.center = centre;
        for (const auto& label : press.labels)
            if (const sk::Text* text = label.get(); text && text->isActiveAndEnabled() && !Trimmed(text->text).empty())
                b.label += (b.label.empty() ? "" : " ") + Trimmed(text->text);
        b.path = press.path;
        b.closesAd = button->gameObject() == adClose;
        buttons.push_back(std::move(b));
    }
}

}  // namespace host
