/*
 * Samples the drawn, body-carried renderers into the tape, one entry per carrier and step.
 * RecordStep() finds each renderer's slot, which names the carrier's track and the renderer's look
 * on it, and logs shots and colour changes on the way. LateUpdate() then corrects the newest poses
 * to what the frame shows. FighterReported() adds hits and knock-outs stamped with the same step_
 * counter, and HideLive() uses the same slots to tell recorded objects from scenery. The maps are
 * keyed by raw pointers, so a found entry counts only if its Ref still points to the same object.
 */
#include "game/replay/replay_recorder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "game/combat/bullet_initializer.h"
#include "game/combat/health_handler.h"
#include "game/core/contracts.h"
#include "game/replay/replay_settings.h"
#include "game/replay/replay_step_tap.h"

namespace game {

SK_REFLECT(ReplayRecorder) {
    SK_FIELDS(settings);
    SK_METHODS(FighterReported);
}

namespace {

// Renderers and bodies that are gone are forgotten about once a second.
constexpr uint64_t kForgetEvery = 50;

sk::Color emissionOf(const sk::Material* m) { return m ? m->GetColor(sk::Material::kEmission, {0, 0, 0, 0}) : sk::Color{0, 0, 0, 0}; }

}  // namespace

void ReplayRecorder::Start() {
    ReplaySettings* s = settings.get();
    const sk::RenderSystem* renderer = sk::RenderSystem::Find(world());
    recording_ = s && s->enabled && renderer && (renderer->hasGpu() || s->recordWithoutScreen);
    if (!recording_) return;
    // The window has to be sized for the world's step length before the tap below is given this
    // recorder.
    tape_.Reset(s->StepsKept(world().clock().fixedDeltaTime));
    renderers_.reserve(1024);
    bulletOf_.reserve(512);
    carriers_.reserve(512);
    hidden_.reserve(512);
    ReplayStepTap::Of(world()).recorder = this;
}

void ReplayRecorder::RecordStep() {
    if (!recording_ || frozen_) return;
    sk::RenderSystem* renderer = sk::RenderSystem::Find(world());
    if (!renderer) return;
    // Counts recorded steps only, starting at 1, so step numbers on the tape have no gaps while
    // nothing is frozen.
    ++step_;
    tape_.BeginStep(step_);
    renderer->renderers().ForEachLive([this](sk::MeshRenderer* r) {
        if (!r->isActiveAndEnabled()) return;
        RendererSlot& slot = slotFor(r);
        if (slot.track < 0) return;
        // This may move the slot to another track, so the track is looked up only afterwards.
        if (slot.within) keepOnItsOwn(slot, *r);
        TapeTrack& t = tape_.track(static_cast<uint16_t>(slot.track));
        // Runs before the bullet check below, so a colour change is logged even for a bullet that
        // gets no entry.
        noteLook(slot, *r);
        // Look 3 gives bit 8. Looks from 32 on have no bit, and the stage always draws them.
        const uint32_t bit = slot.look < 32 ? 1u << slot.look : 0u;
        // Another renderer of this carrier already added the step's entry, so this one only adds
        // its bit.
        if (t.lastSeen == step_) {
            tape_.Newest()[t.entry].looksDrawn |= bit;
            return;
        }
        const sk::Transform* carrier = t.source.get();
        if (!carrier) return;
        const BulletInitializer* bullet = bulletOf_[static_cast<size_t>(slot.track)].get();
        if (bullet && !bullet->inFlight()) return;
        // A bullet that was not in flight a step ago has just been fired.
        if (bullet && t.lastSeen + 1 != step_) {
            // With lastSeen at 90, being in flight at step 91 continues the same shot, while
            // turning up at step 120 logs a new one.
            ReplayEvent shot;
            shot.step = step_;
            shot.kind = ReplayEventKind::Shot;
            shot.track = static_cast<uint16_t>(slot.track);
            tape_.Log(shot);
        }
        t.lastSeen = step_;
        t.entry = tape_.Add({static_cast<uint16_t>(slot.track), drawnRule(t), {carrier->position(), carrier->rotation()}, bit});
    });
    if (step_ % kForgetEvery == 0) forgetGone();
}

void ReplayRecorder::LateUpdate() {
    if (!recording_ || frozen_) return;
    // Bodies drawn between steps are drawn from their steps' poses; the others where they are.
    for (TapeEntry& e : tape_.Newest()) {
        // DrawnPose() blends these between two step poses itself; storing the transform's already
        // blended pose would blend twice.
        if (e.drawn == kDrawnInterpolated) continue;
        // Runs each frame, so the last frame before the next step decides the pose that is kept.
        if (const sk::Transform* t = tape_.track(e.track).source.get()) e.pose = {t->position(), t->rotation()};
    }
}

ReplayRecorder::RendererSlot& ReplayRecorder::slotFor(sk::MeshRenderer* r) {
    auto [it, added] = renderers_.try_emplace(r);
    RendererSlot& slot = it->second;
    if (!added && slot.renderer.get() == r) return slot;
    // New, or a new renderer where a freed one was.
    slot = RendererSlot{};
    slot.renderer = r;
    sk::Rigidbody* body = r->GetComponentInParent<sk::Rigidbody>();
    // Scenery keeps its slot with track -1, so the search for a body is not repeated at every
    // step.
    if (!body) return slot;
    slot.track = trackFor(body->transform());
    slot.within = r->transform() != body->transform();
    TapeTrack& t = tape_.track(static_cast<uint16_t>(slot.track));
    // Taken before the append, so it is the index of the look added on the next line.
    slot.look = static_cast<int>(t.looks.size());
    captureLook(t.looks.emplace_back(), *r, *body->transform());
    return slot;
}

void ReplayRecorder::keepOnItsOwn(RendererSlot& slot, sk::MeshRenderer& r) {
    TapeTrack& t = tape_.track(static_cast<uint16_t>(slot.track));
    const sk::Transform* carrier = t.source.get();
    if (!carrier) return;
    TrackLook& look = t.looks[static_cast<size_t>(slot.look)];
    // Brings the renderer into the carrier's frame without scale: a carrier at x = 10 and a
    // renderer at x = 10.5, both unturned, give 0.5.
    const sk::Quaternion inverse = glm::inverse(carrier->rotation());
    const sk::Vector3 at = inverse * (r.transform()->position() - carrier->position());
    const sk::Quaternion turned = inverse * r.transform()->rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot limit
    // allows a turn of about 0.16 degrees, so rounding alone does not split a renderer off.
    if (glm::distance(at, look.local.position) < 1e-4f && std::abs(glm::dot(turned, look.local.rotation)) > 1 - 1e-6f)
        return;
    // The old look stays in the list, marked, so the indices of the looks after it, which bits and
    // events use, remain valid.
    look.movedOut = true;
    // The split happens once: with within off, RecordStep() does not compare this slot again.
    slot.within = false;
    slot.track = trackFor(r.transform());
    TapeTrack& own = tape_.track(static_cast<uint16_t>(slot.track));
    slot.look = static_cast<int>(own.looks.size());
    captureLook(own.looks.emplace_back(), r, *r.transform());
}

int ReplayRecorder::trackFor(sk::Transform* carrier) {
    // The 0 is a placeholder, replaced below by the opened track. A found entry is used only if
    // its track still belongs to this carrier, as the address may have been reused.
    auto [it, added] = carriers_.try_emplace(carrier, uint16_t{0});
    if (!added && tape_.track(it->second).source.get() == carrier) return it->second;
    it->second = tape_.OpenTrack(carrier);
    if (bulletOf_.size() <= it->second) bulletOf_.resize(it->second + 1u);
    // Written for non-bullets too, so a reused track does not keep the bullet of its former
    // carrier.
    bulletOf_[it->second] = carrier->gameObject()->GetComponent<BulletInitializer>();
    return it->second;
}

// Tells DrawnPose() how to place the entry: blended between its own steps, moved along with the
// carrier whose track is returned, or left as recorded. The track's source must be alive, which
// RecordStep() checks first.
int16_t ReplayRecorder::drawnRule(const TapeTrack& track) const {
    const sk::Transform* t = track.source.get();
    auto interpolates = [](const sk::Transform* x) {
        const sk::Rigidbody* b = x->gameObject()->GetComponent<sk::Rigidbody>();
        return b && !b->isKinematic() && b->interpolation() == sk::RigidbodyInterpolation::Interpolate;
    };
    if (interpolates(t)) return kDrawnInterpolated;
    // Carried by an interpolated body (a gun in a hand): drawn moved as that body's drawn pose is.
    for (const sk::Transform* p = t->parent(); p; p = p->parent()) {
        auto it = carriers_.find(p);
        // An ancestor without a live track has no recorded pose to follow, so the search goes on
        // upwards.
        if (it == carriers_.end() || tape_.track(it->second).source.get() != p) continue;
        if (interpolates(p)) return static_cast<int16_t>(it->second);
    }
    return kDrawnAtStep;
}

void ReplayRecorder::captureLook(TrackLook& look, const sk::MeshRenderer& r, const sk::Transform& carrier) const {
    look.mesh = r.mesh;
    look.size = r.size;
    look.center = r.center;
    // Tape poses hold no scale, so the carrier's scale is left out here and ends up in the look's:
    // a part scaled 3 on a carrier scaled 2 is kept as 6.
    const sk::Matrix4 carrierPose = glm::translate(sk::Matrix4(1), carrier.position()) * glm::mat4_cast(carrier.rotation());
    const sk::Matrix4 local = glm::inverse(carrierPose) * r.transform()->localToWorldMatrix();
    look.local.position = sk::Vector3(local[3]);
    sk::Vector3 axes[3];
    for (int i = 0; i < 3; ++i) {
        axes[i] = sk::Vector3(local[i]);
        // Each matrix column is an axis times its scale, so its length is the scale. A zero scale
        // is not divided by below.
        look.scale[i] = glm::length(axes[i]);
    }
    glm::mat3 rotation;
    for (int i = 0; i < 3; ++i) rotation[i] = look.scale[i] > 0 ? axes[i] / look.scale[i] : axes[i];
    look.local.rotation = glm::normalize(glm::quat_cast(rotation));
    const sk::Material* m = r.drawnMaterial();
    look.hasMaterial = m != nullptr;
    if (m) {
        look.color = m->color;
        look.emission = emissionOf(m);
        look.specular = m->GetFloat(sk::Material::kSpecular, 0.25f);
        look.rim = m->GetFloat(sk::Material::kRim, 0.15f);
        look.unlit = m->shading == sk::ShadingMode::Unlit;
    }
}

void ReplayRecorder::noteLook(const RendererSlot& slot, const sk::MeshRenderer& r) {
    TrackLook& look = tape_.track(static_cast<uint16_t>(slot.track)).looks[static_cast<size_t>(slot.look)];
    const sk::Material* m = r.drawnMaterial();
    if (!m) return;
    const sk::Color emission = emissionOf(m);
    // Only colour and emission are followed over time; specular, rim and shading stay as
    // captureLook() found them.
    if (m->color == look.color && emission == look.emission) return;
    ReplayEvent e;
    e.step = step_;
    e.kind = ReplayEventKind::LookChanged;
    e.track = static_cast<uint16_t>(slot.track);
    // Here other is the look's index; in a knock-out event it is the shooter's track.
    e.other = static_cast<int16_t>(slot.look);
    e.colorBefore = look.color;
    e.emissionBefore = look.emission;
    // The look moves on to the new values together with the event, so the same change is not
    // logged again at the next step.
    e.color = look.color = m->color;
    e.emission = look.emission = emission;
    tape_.Log(e);
}

void ReplayRecorder::forgetGone() {
    std::erase_if(renderers_, [](const auto& kv) { return !kv.second.renderer; });
    const uint64_t oldest = tape_.oldestStep();
    std::erase_if(carriers_, [&](const auto& kv) {
        TapeTrack& t = tape_.track(kv.second);
        if (t.source.get() == kv.first && t.source) return false;
        // Gone: its track is free once no step in the window holds it.
        if (t.lastSeen < oldest) tape_.CloseTrack(kv.second);
        return t.lastSeen < oldest || t.source.get() != kv.first;
    });
}

// Only looks up and opens no track: a body that has not been recorded yet gives -1.
int ReplayRecorder::bodyTrackOf(sk::Transform* body) {
    if (!body) return -1;
    auto it = carriers_.find(body);
    if (it != carriers_.end() && tape_.track(it->second).source.get() == body) return it->second;
    return -1;
}

void ReplayRecorder::FighterReported(IHealthHandler* fighter) {
    if (!recording_ || !fighter) return;
    sk::Transform* root = fighter->GetMyTransform() ? fighter->GetMyTransform()->root() : nullptr;
    ITarget* self = root ? root->gameObject()->GetComponent<ITarget>() : nullptr;
    sk::Transform* body = self ? self->GetMyBodyTarget() : nullptr;
    if (!fighter->Dead()) {
        // A fighter may report alive more than once; a second subscription would log each hit
        // twice.
        for (const auto& h : heard_)
            if (h.get() == fighter) return;
        heard_.emplace_back(fighter);
        sk::Ref<sk::Transform> bodyRef = body;
        fighter->OnHit().Add(this, [this, bodyRef] {
            if (frozen_ || !bodyRef) return;
            ReplayEvent e;
            e.step = step_;
            e.kind = ReplayEventKind::Hit;
            // Looked up at the hit, not at the alive report, when the body may not have a track
            // yet.
            const int track = bodyTrackOf(bodyRef.get());
            if (track < 0) return;
            e.track = static_cast<uint16_t>(track);
            tape_.Log(e);
        });
        return;
    }
    if (frozen_) return;
    const int target = bodyTrackOf(body);
    if (target < 0) return;
    ReplayKnockOut k;
    k.step = step_;
    k.target = target;
    // Other kinds of health handler leave the shooter at -1, and the replay then frames the target
    // alone.
    if (auto* h = dynamic_cast<HealthHandler*>(fighter))
        if (ITarget* sender = h->sender()) k.shooter = bodyTrackOf(sender->GetMyBodyTarget());
    // A later knock-out replaces the earlier one, until freezing fixes the one being replayed.
    lastKnockOut_ = k;
    ReplayEvent e;
    e.step = step_;
    e.kind = ReplayEventKind::KnockOut;
    e.track = static_cast<uint16_t>(target);
    e.other = static_cast<int16_t>(k.shooter);
    tape_.Log(e);
}

void ReplayRecorder::HideLive() {
    sk::RenderSystem* renderer = sk::RenderSystem::Find(world());
    if (!renderer) return;
    // The list changes as renderers switch off: walk a copy.
    for (sk::MeshRenderer* r : renderer->renderers().Live()) {
        // Renderers that are already off are left out, so RevealLive() does not switch on what the
        // game had hidden, and repeated calls add no duplicates.
        if (!r->isActiveAndEnabled()) continue;
        // slotFor() rather than a plain lookup, so that renderers which appeared after the freeze
        // are sorted too.
        if (slotFor(r).track < 0) continue;
        r->setEnabled(false);
        hidden_.emplace_back(r);
    }
}

void ReplayRecorder::RevealLive() {
    for (auto& r : hidden_)
        if (sk::MeshRenderer* m = r.get()) m->setEnabled(true);
    // Emptied so that a second call, or one without a HideLive() before it, changes nothing.
    hidden_.clear();
}

}  // namespace game
