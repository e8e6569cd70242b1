#pragma once
// Fills a PilotView from what the last frame drew: the renderers' screen positions, the visible
// texts and buttons, the health bars' drawn fill. Whatever is hidden (a renderer switched off,
// a bar not shown, a panel covering a button) is not in the view. Motion is what the last
// tenth of a second of frames showed.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/host/pilot_view.h"

namespace sk {
class Button;
class Camera;
class GameObject;
class Image;
class Joystick;
class MeshRenderer;
class Text;
class Transform;
class World;
}  // namespace sk

namespace game {
class BulletInitializer;
class InitializeWeaponToShoot;
class ITarget;
class LevleLoader;
}  // namespace game

namespace host {

class PilotEyes {
public:
    // The view of the frame the world drew last.
    const PilotView& Look(sk::World& world);
    const PilotView& view() const { return view_; }

    // Seconds of frames a velocity is measured over.
    static constexpr double kMotionWindow = 0.1;
    // Frames between looks for things newly made (guns, bullets, fighters, screens).
    static constexpr int kRefreshFrames = 30;

private:
    struct Fighter {
        sk::Ref<sk::GameObject> root;
        sk::Ref<game::ITarget> target;
        sk::Ref<sk::Transform> body;
        sk::Ref<sk::MeshRenderer> bodyRenderer;
        std::vector<sk::Ref<sk::MeshRenderer>> renderers;
        sk::Ref<sk::Image> bar;  // its health bar's fill
    };
    struct Gun {
        sk::Ref<game::InitializeWeaponToShoot> gun;
        std::vector<sk::Ref<sk::MeshRenderer>> renderers;
    };
    struct Shot {
        sk::Ref<game::BulletInitializer> bullet;
        std::vector<sk::Ref<sk::MeshRenderer>> renderers;
    };
    struct Shown {
        sk::Ref<sk::Text> text;
        std::string path;
    };
    struct Press {
        sk::Ref<sk::Button> button;
        std::string path;
        std::vector<sk::Ref<sk::Text>> labels;
    };
    struct Sample {
        double time;
        sk::Vector2 position;
    };

    void refresh(sk::World& world);
    void lookAtScreens(sk::World& world, std::vector<SeenText>& texts, std::vector<SeenButton>& buttons);
    sk::Vector2 motion(uint64_t id, sk::Vector2 position);

    PilotView view_;
    uint64_t refreshedFor_ = ~uint64_t{0}, refreshedAt_ = 0;  // the screen and frame the lists were made for
    std::vector<Fighter> fighters_;
    std::vector<Gun> guns_;
    std::vector<Shot> shots_;
    std::vector<sk::Ref<sk::MeshRenderer>> obstacles_;
    // The HUD's pointers: each a single arrow, or a holder whose active children are arrows.
    std::vector<sk::Ref<sk::GameObject>> arrows_, arrowHolders_;
    uint64_t screensFor_ = ~uint64_t{0}, screensAt_ = 0;  // when the two lists below were made
    std::vector<Shown> texts_;
    std::vector<Press> buttons_;
    sk::Ref<sk::Camera> camera_;
    std::vector<sk::Ref<game::LevleLoader>> levelLoaders_;
    sk::Ref<sk::Joystick> joystick_;
    std::map<uint64_t, std::deque<Sample>> tracks_;  // recent positions of what moves
};

}  // namespace host
