/*
 * Delays a round's end responses until the recorded knock-out has been played back. present()
 * keeps the response list and waits out the aftermath. begin() then freezes the recorder, builds
 * the stage, hides the live renderers and lends the camera to the copies. While playing, Update()
 * moves instant_ along the tape and show() draws it. Every way to the end goes through finish(),
 * which undoes the borrowing and invokes the list; destruction drops the list instead.
 */
#include "game/replay/replay_presenter.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera_rig.h"
#include "engine/render/render_system.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_settings.h"

namespace game {

SK_REFLECT(ReplayPresenter) {
    SK_FIELDS(settings, recorder, label, follower, framedRadius, afterRoundLost, afterRoundWon,
              afterKnockoutVictory);
    SK_METHODS(ShowRoundLost, ShowRoundWon, ShowKnockoutVictory, Skip);
}

bool ReplayPresenter::canPlay() const {
    const ReplaySettings* s = settings.get();
    const ReplayRecorder* r = recorder.get();
    const sk::RenderSystem* renderer = sk::RenderSystem::Find(world());
    // Only where someone sees it: headless runs keep the round's end as it always was.
    return s && s->enabled && s->replaySeconds > 0 && r && r->recording() && renderer && renderer->hasGpu();
}

void ReplayPresenter::present(sk::ResponseList<>& then) {
    // A second request during the wait or the replay runs its own list at once; then_ still
    // belongs to the first.
    if (phase_ != Phase::Idle || !canPlay()) {
        then.Invoke();
        return;
    }
    then_ = &then;
    phase_ = Phase::Aftermath;
    StartRoutine(Aftermath());
}

sk::Routine ReplayPresenter::Aftermath() {
    // The knock-out's moment after the hit is recorded too, while the round shows it live.
    co_await sk::Seconds(settings->aftermathSeconds);
    begin();
}

void ReplayPresenter::begin() {
    ReplayRecorder* r = recorder.get();
    const auto knockOut = r ? r->lastKnockOut() : std::nullopt;
    // The knock-out step may have left the tape's window during the wait. finish() then runs from
    // Aftermath, so label and camera stay untouched.
    if (!r || !knockOut || !r->tape().Holds(knockOut->step)) {
        finish();
        return;
    }
    r->Freeze();
    const ReplayTape& tape = r->tape();
    const float dt = world().clock().fixedDeltaTime;
    const auto before = static_cast<uint64_t>(std::lround(settings->replaySeconds / dt));
    hit_ = knockOut->step;
    // With 2 s at 0.02 s per step and a hit at step 500, play starts at 400. The comparison keeps
    // the unsigned subtraction from wrapping, and the + 1 leaves a step before from_ to
    // interpolate from.
    from_ = std::max(tape.oldestStep() + 1, hit_ > before ? hit_ - before : 0);
    to_ = tape.newestStep();
    if (from_ >= to_) {
        finish();
        return;
    }
    stage_.Build(world(), tape, from_ - 1, to_);
    instant_ = static_cast<double>(from_) - 1;
    r->HideLive();
    if (sk::CameraGroupFollower* f = follower.get(); f && stage_.root()) {
        // A group of the stage's own, made after the round's: fighters that look for the
        // round's group by type still find that one.
        sk::CameraTargetGroup* g = stage_.root()->AddComponent<sk::CameraTargetGroup>();
        if (sk::Transform* t = stage_.CopyOf(knockOut->target)) g->AddMember(t, 1, framedRadius);
        if (sk::Transform* s = stage_.CopyOf(knockOut->shooter)) g->AddMember(s, 1, framedRadius);
        lentGroup_ = f->group;
        f->group = g;
        lent_ = true;
    }
    if (sk::GameObject* l = label.get()) l->SetActive(true);
    phase_ = Phase::Playing;
    show();
    // Only after show() do the copies stand at their recorded poses.
    if (sk::CameraGroupFollower* f = follower.get(); f && lentGroup_) f->Snap();
}

float ReplayPresenter::SpeedAt(double instant) const {
    const ReplaySettings* s = settings.get();
    if (!s) return 1;
    const double dt = world().clock().fixedDeltaTime;
    const double hit = static_cast<double>(hit_);
    // Seconds become steps: at 0.02 s, 0.5 before and 0.4 after a hit at 500 slow instants 475 to
    // 520.
    const bool slowed = instant >= hit - s->slowMotionBefore / dt && instant <= hit + s->slowMotionAfter / dt;
    return slowed && s->slowMotionFactor > 0 ? s->slowMotionFactor : 1;
}

void ReplayPresenter::show() {
    // Instant 399.25 is drawn as step 400 with fraction 0.25, a quarter of the way from step 399.
    const double whole = std::floor(instant_);
    stage_.Show(static_cast<uint64_t>(whole) + 1, static_cast<float>(instant_ - whole));
}

void ReplayPresenter::Update() {
    if (phase_ != Phase::Playing) return;
    if (sk::InputSystem* input = sk::InputSystem::Find(world());
        input && (input->pointerPressedThisFrame() || input->anyKeyDown())) {
        finish();
        return;
    }
    const double dt = world().clock().fixedDeltaTime;
    instant_ += world().clock().unscaledDeltaTime * SpeedAt(instant_) / dt;
    // Stopping here keeps the step that show() asks for at or below to_.
    if (instant_ >= static_cast<double>(to_)) {
        finish();
        return;
    }
    // Objects that came into the round since are kept out of the picture too.
    if (ReplayRecorder* r = recorder.get()) r->HideLive();
    show();
}

void ReplayPresenter::Skip() {
    if (phase_ == Phase::Playing) finish();
}

void ReplayPresenter::finish() {
    const bool played = phase_ == Phase::Playing;
    phase_ = Phase::Idle;
    stage_.Clear();
    if (ReplayRecorder* r = recorder.get()) r->RevealLive();
    if (played) {
        // lent_ is separate from lentGroup_ because the follower may have had no group, and that
        // null is restored too.
        if (sk::CameraGroupFollower* f = follower.get(); f && lent_) f->group = lentGroup_;
        lentGroup_ = nullptr;
        lent_ = false;
        if (sk::GameObject* l = label.get()) l->SetActive(false);
    }
    // Cleared before the call, with phase_ already Idle, so a response may call present() again.
    sk::ResponseList<>* then = then_;
    then_ = nullptr;
    if (then) then->Invoke();
}

void ReplayPresenter::OnDestroyRequested() {
    // Leaving the scene mid-replay: nothing is left to show; the end screens go with the scene.
    then_ = nullptr;
    stage_.Clear();
}

}  // namespace game
