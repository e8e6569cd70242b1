#pragma once
// Records the round for the knock-out replay: after every physics step, where each object that
// a rigid body carries and that draws stands (fighters' bodies, guns, bullets), the looks its
// copy needs, and the round's shots, hits and knock-outs. It records only where the round is
// drawn (or when its settings force it), reads the round and never changes it.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/replay/replay_tape.h"

namespace sk {
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace sk

namespace game {

class BulletInitializer;
class IHealthHandler;
class ReplaySettings;

struct ReplayKnockOut {
    uint64_t step = 0;
    int target = -1;   // the knocked-out fighter's body track
    int shooter = -1;  // the body track of the fighter whose shot it was, if known
};

class ReplayRecorder : public sk::Component {
    SK_OBJECT(ReplayRecorder, sk::Component)
public:
    sk::Ref<ReplaySettings> settings;

    // Response target of the fighters' alive and death reports.
    void FighterReported(IHealthHandler* fighter);

    bool recording() const { return recording_; }
    const ReplayTape& tape() const { return tape_; }
    std::optional<ReplayKnockOut> lastKnockOut() const { return lastKnockOut_; }
    // Stops adding steps (the replay shows what is kept); Resume goes on recording.
    void Freeze() { frozen_ = true; }
    void Resume() { frozen_ = false; }
    bool frozen() const { return frozen_; }

    // While the replay shows: the live recorded objects' renderers stop drawing (those that
    // come later too, at each call), and Reveal lets the ones still there draw again.
    void HideLive();
    void RevealLive();

    // One step's recording; the step tap calls it after everything the step moved.
    void RecordStep();

    void Start() override;
    // What the frame draws: objects that game code moved after the step (a gun turned to its
    // target) are kept where they are drawn.
    void LateUpdate() override;

private:
    struct RendererSlot {
        sk::Ref<sk::MeshRenderer> renderer;
        int track = -1;  // -1: nothing carries it, it is scenery
        int look = -1;
        bool within = false;  // below the object that carries it, not on it
    };
    RendererSlot& slotFor(sk::MeshRenderer* r);
    int trackFor(sk::Transform* carrier);
    // Keeps a renderer that moves within its object as an object of its own from now on.
    void keepOnItsOwn(RendererSlot& slot, sk::MeshRenderer& r);
    int16_t drawnRule(const TapeTrack& track) const;
    void captureLook(TrackLook& look, const sk::MeshRenderer& r, const sk::Transform& carrier) const;
    void noteLook(const RendererSlot& slot, const sk::MeshRenderer& r);
    void forgetGone();
    int bodyTrackOf(sk::Transform* body);

    ReplayTape tape_;
    std::unordered_map<const sk::MeshRenderer*, RendererSlot> renderers_;
    std::unordered_map<const sk::Transform*, uint16_t> carriers_;
    // By track: the bullet it is, if it is one (a parked bullet waits off the arena, unrecorded).
    std::vector<sk::Ref<BulletInitializer>> bulletOf_;
    std::vector<sk::Ref<sk::MeshRenderer>> hidden_;
    std::vector<sk::Ref<IHealthHandler>> heard_;
    std::optional<ReplayKnockOut> lastKnockOut_;
    uint64_t step_ = 0;
    bool recording_ = false;
    bool frozen_ = false;
};

}  // namespace game
