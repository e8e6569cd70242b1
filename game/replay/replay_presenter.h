#pragma once
// The round's end shows the knock-out again before its screens: a moment after the fatal hit
// the recording stops, and the last seconds before it play on render-only copies, at normal
// speed and then slowed around the hit, with the camera framing shooter and target under a
// "Replay" label; a tap or a key skips it. The round's outcome has already run by then (it
// runs at the knock-out); what waits are the end screens, the responses wired here. Without a
// recording (headless, the simulator, replay switched off) they run at once.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"
#include "game/replay/replay_stage.h"

namespace sk {
class CameraGroupFollower;
class CameraTargetGroup;
class GameObject;
}  // namespace sk

namespace game {

class ReplayRecorder;
class ReplaySettings;

class ReplayPresenter : public sk::Component {
    SK_OBJECT(ReplayPresenter, sk::Component)
public:
    sk::Ref<ReplaySettings> settings;
    sk::Ref<ReplayRecorder> recorder;
    sk::Ref<sk::GameObject> label;  // shown while the replay plays
    // The camera is lent to the replay: its follower frames the copies of shooter and target
    // (each with this radius) meanwhile.
    sk::Ref<sk::CameraGroupFollower> follower;
    float framedRadius = 2;
    // The end screens, after the replay (or at once without one).
    sk::ResponseList<> afterRoundLost;
    sk::ResponseList<> afterRoundWon;
    sk::ResponseList<> afterKnockoutVictory;

    void ShowRoundLost() { present(afterRoundLost); }
    void ShowRoundWon() { present(afterRoundWon); }
    void ShowKnockoutVictory() { present(afterKnockoutVictory); }
    // Ends a replay now (a tap or a key does it too).
    void Skip();

    enum class Phase { Idle, Aftermath, Playing };
    Phase phase() const { return phase_; }
    // The drawn instant, in steps of the tape (step - 1 + fraction), while playing.
    double instant() const { return instant_; }
    uint64_t firstStep() const { return from_; }
    uint64_t lastStep() const { return to_; }
    uint64_t hitStep() const { return hit_; }
    // How fast the replay passes the given instant: slowed around the hit.
    float SpeedAt(double instant) const;
    const ReplayStage& stage() const { return stage_; }

    void Update() override;
    void OnDestroyRequested() override;

private:
    void present(sk::ResponseList<>& then);
    bool canPlay() const;
    sk::Routine Aftermath();
    void begin();
    void finish();
    void show();

    sk::ResponseList<>* then_ = nullptr;
    Phase phase_ = Phase::Idle;
    ReplayStage stage_;
    sk::Ref<sk::CameraTargetGroup> lentGroup_;
    bool lent_ = false;
    double instant_ = 0;
    uint64_t from_ = 0, to_ = 0, hit_ = 0;
};

}  // namespace game
