/*
 * Keeps a sliding window of steps in one block: step s lives in slot s % slots_.size(), and slot
 * i's entries begin at i * perStep_. A step is recorded by BeginStep, then one Add per entry;
 * because slots are found from the step number, nothing moves as the window slides and old slots
 * are simply overwritten. Events have a ring of their own, and tracks are numbered places reused
 * through a free list.
 */
#include "game/replay/replay_tape.h"

#include <algorithm>

#include "engine/core/fatal.h"
#include "engine/core/transform.h"

namespace game {

void ReplayTape::Reset(int stepsKept, int entriesPerStep, int eventCapacity, int tracks) {
    stepsKept_ = std::max(2, stepsKept);
    newest_ = 0;
    count_ = 0;
    perStep_ = static_cast<size_t>(std::max(1, entriesPerStep));
    slots_.assign(static_cast<size_t>(stepsKept_), Slot{});
    entries_.assign(slots_.size() * perStep_, TapeEntry{});
    events_.assign(static_cast<size_t>(std::max(1, eventCapacity)), ReplayEvent{});
    eventHead_ = eventCount_ = 0;
    tracks_.clear();
    tracks_.reserve(static_cast<size_t>(std::max(1, tracks)));
    freeTracks_.clear();
    freeTracks_.reserve(tracks_.capacity());
    growths_ = 0;
}

uint16_t ReplayTape::OpenTrack(sk::Transform* source) {
    uint16_t i;
    if (!freeTracks_.empty()) {
        i = freeTracks_.back();
        freeTracks_.pop_back();
    } else {
        if (tracks_.size() >= 0xffff) sk::FatalError("ReplayTape: more than 65535 recorded objects at once");
        i = static_cast<uint16_t>(tracks_.size());
        tracks_.emplace_back().looks.reserve(8);
    }
    TapeTrack& t = tracks_[i];
    t.source = source;
    t.lastSeen = 0;  // steps count from 1: not seen yet
    t.inUse = true;
    t.looks.clear();
    return i;
}

// A second close is ignored, since pushing the index twice would later hand one track to two
// objects. The looks stay readable until OpenTrack clears them.
void ReplayTape::CloseTrack(uint16_t track) {
    TapeTrack& t = tracks_[track];
    if (!t.inUse) return;
    t.inUse = false;
    t.source = nullptr;
    freeTracks_.push_back(track);
}

// With 4 steps kept and 7 to 10 held, opening 13 first writes 11 and 12 as empty slots, leaving 10
// to 13 held; opening 14 instead is a gap of 4, so the window restarts with 14 alone.
void ReplayTape::BeginStep(uint64_t step) {
    if (count_ > 0 && step <= newest_) sk::FatalError("ReplayTape: steps must come in order");
    // A gap (the recording was paused) leaves no stale steps inside the window.
    if (count_ > 0 && step - newest_ >= static_cast<uint64_t>(stepsKept_)) count_ = 0;
    else if (count_ > 0)
        for (uint64_t s = newest_ + 1; s < step; ++s) {
            slots_[s % slots_.size()] = Slot{s, 0};
            count_ = std::min(count_ + 1, slots_.size());
        }
    newest_ = step;
    count_ = std::min(count_ + 1, slots_.size());
    slots_[step % slots_.size()] = Slot{step, 0};
}

uint32_t ReplayTape::Add(const TapeEntry& entry) {
    Slot& slot = slots_[newest_ % slots_.size()];
    // Growing replaces entries_ but leaves slots_ alone, so the slot reference stays valid; spans
    // handed out by Newest or At do not.
    if (slot.count == perStep_) grow();
    entries_[(newest_ % slots_.size()) * perStep_ + slot.count] = entry;
    return slot.count++;
}

void ReplayTape::grow() {
    // 256 becomes 256 + 128 + 16 = 400; the 16 keeps tiny sizes growing, as half of 1 rounds down
    // to 0. Each slot is copied to a new start because that start depends on perStep_.
    const size_t per = perStep_ + perStep_ / 2 + 16;
    std::vector<TapeEntry> bigger(slots_.size() * per);
    for (size_t i = 0; i < slots_.size(); ++i)
        std::copy_n(entries_.begin() + static_cast<std::ptrdiff_t>(i * perStep_), slots_[i].count,
                    bigger.begin() + static_cast<std::ptrdiff_t>(i * per));
    entries_ = std::move(bigger);
    perStep_ = per;
    ++growths_;
}

void ReplayTape::Log(const ReplayEvent& event) {
    if (eventCount_ < events_.size()) {
        events_[(eventHead_ + eventCount_) % events_.size()] = event;
        ++eventCount_;
        return;
    }
    events_[eventHead_] = event;  // the oldest gives way
    eventHead_ = (eventHead_ + 1) % events_.size();
}

std::span<TapeEntry> ReplayTape::Newest() {
    if (count_ == 0) return {};
    const size_t i = newest_ % slots_.size();
    return {entries_.data() + i * perStep_, slots_[i].count};
}

std::span<const TapeEntry> ReplayTape::At(uint64_t step) const {
    if (!Holds(step)) return {};
    const size_t i = step % slots_.size();
    if (slots_[i].step != step) return {};
    return {entries_.data() + i * perStep_, slots_[i].count};
}

size_t ReplayTape::MemoryBytes() const {
    size_t bytes = entries_.capacity() * sizeof(TapeEntry) + slots_.capacity() * sizeof(Slot) +
                   events_.capacity() * sizeof(ReplayEvent) + tracks_.capacity() * sizeof(TapeTrack) +
                   freeTracks_.capacity() * sizeof(uint16_t);
    for (const TapeTrack& t : tracks_) bytes += t.looks.capacity() * sizeof(TrackLook);
    return bytes;
}

}  // namespace game
