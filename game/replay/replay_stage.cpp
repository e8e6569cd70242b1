/*
 * Rebuilds a stretch of the tape as render-only objects and poses them for one instant at a time.
 * Build() makes a copy for each track seen in the range, with one child per look, and Show() then
 * places, switches and paints those copies. The per-track vectors are all indexed by the tape's
 * track number, and each copy's looks by the tape's look number. The stage keeps a pointer to the
 * tape, so the tape must outlive it and keep its tracks unchanged from Build() until Clear().
 */
#include "game/replay/replay_stage.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {

ReplayPose interpolated(const ReplayPose& a, const ReplayPose& b, float f) {
    return {glm::mix(a.position, b.position, f), glm::slerp(a.rotation, b.rotation, f)};
}

sk::Matrix4 matrixOf(const ReplayPose& p) { return glm::translate(sk::Matrix4(1), p.position) * glm::mat4_cast(p.rotation); }

void paint(sk::MeshRenderer* r, const TrackLook& look, const sk::Color& color, const sk::Color& emission) {
    // The renderer is null for a look that moved out to a track of its own.
    if (!r || !look.hasMaterial) return;
    sk::Material* m = r->material();
    m->color = color;
    m->SetColor(sk::Material::kEmission, emission);
    m->SetFloat(sk::Material::kSpecular, look.specular);
    m->SetFloat(sk::Material::kRim, look.rim);
    m->shading = look.unlit ? sk::ShadingMode::Unlit : sk::ShadingMode::Lit;
}

}  // namespace

ReplayPose DrawnPose(const TapeEntry& current, const TapeEntry* previous, const TapeEntry* carrierCurrent,
                     const TapeEntry* carrierPrevious, float fraction) {
    // Fraction 0 gives the previous step's pose and 1 the current one: from x = 2 to x = 3, 0.25
    // gives 2.25. An object that has just appeared has no previous entry and stands at its current
    // pose.
    if (current.drawn == kDrawnInterpolated)
        return previous ? interpolated(previous->pose, current.pose, fraction) : current.pose;
    if (current.drawn >= 0 && carrierCurrent && carrierPrevious && carrierCurrent->drawn == kDrawnInterpolated) {
        const ReplayPose carrier = interpolated(carrierPrevious->pose, carrierCurrent->pose, fraction);
        // Read from the right: the object's pose is expressed relative to its carrier at the step,
        // then set on the carrier's drawn pose. A gun at x = 10.5 on a body at 10 that is drawn at
        // 9.8 comes out at 10.3, so it does not slide in the hand.
        const sk::Matrix4 m = matrixOf(carrier) * glm::inverse(matrixOf(carrierCurrent->pose)) * matrixOf(current.pose);
        return {sk::Vector3(m[3]), glm::normalize(glm::quat_cast(glm::mat3(m)))};
    }
    // Also the fallback when the carrier is missing from either of the two steps.
    return current.pose;
}

ReplayStage::~ReplayStage() { Clear(); }

void ReplayStage::Build(sk::World& world, const ReplayTape& tape, uint64_t from, uint64_t to) {
    Clear();
    tape_ = &tape;
    world_ = &world;
    // Both ends of the range count. The caller starts one step early, because the first shown step
    // is blended from the one before it.
    std::vector<uint8_t> present(tape.trackCount(), 0);
    for (uint64_t s = from; s <= to; ++s)
        for (const TapeEntry& e : tape.At(s)) present[e.track] = 1;
    sk::GameObject* root = world.CreateGameObject("ReplayStage");
    root_ = root;
    // Tracks outside the range keep an empty Copy, so that an index here is still the tape's track
    // number.
    copies_.assign(tape.trackCount(), Copy{});
    for (size_t i = 0; i < present.size(); ++i) {
        if (!present[i]) continue;
        const TapeTrack& track = tape.track(static_cast<uint16_t>(i));
        sk::GameObject* copy = world.CreateGameObject("Copy", root->transform());
        copies_[i].object = copy;
        for (const TrackLook& look : track.looks) {
            if (look.movedOut) {
                // The null holds the place, so the looks after it keep the indices that looksDrawn
                // bits and events refer to.
                copies_[i].looks.emplace_back(nullptr);  // drawn by a copy of its own
                continue;
            }
            sk::GameObject* part = world.CreateGameObject("Look", copy->transform());
            // The look's pose is relative to its carrier, so Show() only has to move the parent.
            // Its scale already includes the carrier's.
            part->transform()->setLocalPosition(look.local.position);
            part->transform()->setLocalRotation(look.local.rotation);
            part->transform()->setLocalScale(look.scale);
            auto* r = part->AddComponent<sk::MeshRenderer>();
            r->mesh = look.mesh;
            r->size = look.size;
            r->center = look.center;
            copies_[i].looks.emplace_back(r);
        }
    }
    lookOffset_.assign(copies_.size(), 0);
    size_t looks = 0;
    for (size_t i = 0; i < copies_.size(); ++i) {
        // Flattens all looks into one array: tracks with 2, 0 and 3 looks get offsets 0, 2 and 2,
        // and lookSet_ has 5 places.
        lookOffset_[i] = looks;
        looks += copies_[i].looks.size();
    }
    lookSet_.assign(looks, 0);
    current_.assign(copies_.size(), -1);
    previous_.assign(copies_.size(), -1);
}

void ReplayStage::Show(uint64_t step, float fraction) {
    // Does nothing before Build() and after Clear().
    if (!tape_ || !root_) return;
    // A track's entry may sit at a different place in each step, so both tables are refilled on
    // every call; -1 means the track is not in that step.
    std::fill(current_.begin(), current_.end(), -1);
    std::fill(previous_.begin(), previous_.end(), -1);
    const auto now = tape_->At(step);
    // Step 0 has nothing before it, and the unsigned subtraction would wrap.
    const auto before = step > 0 ? tape_->At(step - 1) : std::span<const TapeEntry>{};
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i].track < current_.size()) current_[now[i].track] = static_cast<int>(i);
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].track < previous_.size()) previous_[before[i].track] = static_cast<int>(i);
    auto entry = [](std::span<const TapeEntry> in, int i) { return i >= 0 ? &in[static_cast<size_t>(i)] : nullptr; };
    for (size_t t = 0; t < copies_.size(); ++t) {
        sk::GameObject* copy = copies_[t].object.get();
        if (!copy) continue;
        const TapeEntry* cur = entry(now, current_[t]);
        // A copy comes and goes with its entries, so a bullet is gone in the steps where it was
        // not flying.
        copy->SetActive(cur != nullptr);
        if (!cur) continue;
        const TapeEntry* carrierCur = nullptr;
        const TapeEntry* carrierPrev = nullptr;
        // A value that is a track number names the carrier; its entries are needed from both
        // steps.
        if (cur->drawn >= 0 && static_cast<size_t>(cur->drawn) < copies_.size()) {
            carrierCur = entry(now, current_[static_cast<size_t>(cur->drawn)]);
            carrierPrev = entry(before, previous_[static_cast<size_t>(cur->drawn)]);
        }
        const ReplayPose p = DrawnPose(*cur, entry(before, previous_[t]), carrierCur, carrierPrev, fraction);
        copy->transform()->SetPositionAndRotation(p.position, p.rotation);
        // Only the looks that drew then (a shield's glow, a flash come and go).
        for (size_t l = 0; l < copies_[t].looks.size(); ++l)
            if (sk::MeshRenderer* r = copies_[t].looks[l].get()) r->setEnabled(l >= 32 || (cur->looksDrawn >> l) & 1u);
    }
    // Each look as it was then: the tape keeps its latest, and the first change after this
    // step tells what it was before.
    std::fill(lookSet_.begin(), lookSet_.end(), 0);
    tape_->ForEachEvent([&](const ReplayEvent& e) {
        if (e.kind != ReplayEventKind::LookChanged || e.step <= step || e.track >= copies_.size()) return;
        const Copy& c = copies_[e.track];
        if (!c.object || e.other < 0 || static_cast<size_t>(e.other) >= c.looks.size()) return;
        const size_t slot = lookOffset_[e.track] + static_cast<size_t>(e.other);
        // Say a look turns from red to blue at step 410 and to green at 450. Step 400 takes red
        // from the first event, step 430 takes blue from the second, and step 460 finds none and
        // uses the latest, green. This relies on events arriving oldest first.
        if (lookSet_[slot]) return;
        lookSet_[slot] = 1;
        paint(c.looks[static_cast<size_t>(e.other)].get(), tape_->track(e.track).looks[static_cast<size_t>(e.other)],
              e.colorBefore, e.emissionBefore);
    });
    // Looks without a later change are painted as well, since an earlier call may have left an
    // older colour on them.
    for (size_t t = 0; t < copies_.size(); ++t) {
        const Copy& c = copies_[t];
        if (!c.object) continue;
        const TapeTrack& track = tape_->track(static_cast<uint16_t>(t));
        for (size_t l = 0; l < c.looks.size() && l < track.looks.size(); ++l)
            if (!lookSet_[lookOffset_[t] + l]) paint(c.looks[l].get(), track.looks[l], track.looks[l].color, track.looks[l].emission);
    }
}

sk::Transform* ReplayStage::CopyOf(int track) const {
    // An unknown shooter arrives as -1 and gives null, as does a track without an entry in the
    // built range.
    if (track < 0 || static_cast<size_t>(track) >= copies_.size()) return nullptr;
    sk::GameObject* o = copies_[static_cast<size_t>(track)].object.get();
    return o ? o->transform() : nullptr;
}

size_t ReplayStage::copyCount() const {
    return static_cast<size_t>(std::count_if(copies_.begin(), copies_.end(), [](const Copy& c) { return c.object.get() != nullptr; }));
}

void ReplayStage::Clear() {
    // A repeated call finds root_ empty and destroys nothing, so Build(), the presenter and the
    // destructor can each call this.
    if (world_ && root_) world_->Destroy(root_.get());
    root_ = nullptr;
    copies_.clear();
    tape_ = nullptr;
}

}  // namespace game
