#pragma once
// The recording the knock-out replay is made from: where every recorded object stood at each
// physics step of the last few seconds (a ring of steps), the looks a render-only copy of it
// needs, and a log of what happened in the same window. Plain data: it allocates while it
// learns how much a step holds, and not after.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"

namespace sk {
class Transform;
}

namespace game {

struct ReplayPose {
    sk::Vector3 position{0};
    sk::Quaternion rotation{1, 0, 0, 0};
};

// How the round drew an entry between two steps, so the replay draws it the same way.
inline constexpr int16_t kDrawnAtStep = -1;        // at its step's pose
inline constexpr int16_t kDrawnInterpolated = -2;  // between its last two steps' poses
// 0 or more: carried by that track (a gun in a hand), drawn moved as the carrier's drawn pose is.

struct TapeEntry {
    uint16_t track = 0;
    int16_t drawn = kDrawnAtStep;
    ReplayPose pose;
    // Which of the track's looks drew at this step (bit i: look i; looks past 32 always draw).
    uint32_t looksDrawn = 0;
};

// One renderer of a recorded object: what its copy draws, placed relative to the object.
struct TrackLook {
    sk::PrimitiveType mesh = sk::PrimitiveType::Box;
    sk::Vector3 size{1, 1, 1};
    sk::Vector3 center{0, 0, 0};
    ReplayPose local;  // the renderer's transform in the recorded object's space
    sk::Vector3 scale{1, 1, 1};
    bool hasMaterial = false;
    sk::Color color{1, 1, 1, 1};
    sk::Color emission{0, 0, 0, 0};
    float specular = 0.25f;
    float rim = 0.15f;
    bool unlit = false;
    // The renderer moved within its object (a gun's model spinning as it lies): it became an
    // object of its own, and its copy no longer draws it here.
    bool movedOut = false;
};

struct TapeTrack {
    sk::Ref<sk::Transform> source;
    uint64_t lastSeen = 0;
    uint32_t entry = 0;  // where its entry of the newest step is
    bool inUse = false;
    std::vector<TrackLook> looks;
};

enum class ReplayEventKind : uint8_t {
    Shot,         // track: the bullet that left a gun
    Hit,          // track: the struck fighter's body
    KnockOut,     // track: the knocked-out fighter's body; other: the shooter's body track or -1
    LookChanged,  // track, other: the look; before and after: its colour, then its emission
};

struct ReplayEvent {
    uint64_t step = 0;
    ReplayEventKind kind = ReplayEventKind::Shot;
    uint16_t track = 0;
    int16_t other = -1;
    sk::Color color{0, 0, 0, 0}, emission{0, 0, 0, 0};              // after the change
    sk::Color colorBefore{0, 0, 0, 0}, emissionBefore{0, 0, 0, 0};  // before it
};

class ReplayTape {
public:
    // Empties the tape for a window of `stepsKept` steps.
    void Reset(int stepsKept, int entriesPerStep = 256, int eventCapacity = 1024, int tracks = 512);

    int stepsKept() const { return stepsKept_; }
    bool empty() const { return count_ == 0; }
    uint64_t oldestStep() const { return newest_ + 1 - count_; }
    uint64_t newestStep() const { return newest_; }
    bool Holds(uint64_t step) const { return count_ > 0 && step <= newest_ && step >= oldestStep(); }

    // A track for a newly seen object (a free one is reused, its looks' room kept).
    uint16_t OpenTrack(sk::Transform* source);
    void CloseTrack(uint16_t track);
    TapeTrack& track(uint16_t i) { return tracks_[i]; }
    const TapeTrack& track(uint16_t i) const { return tracks_[i]; }
    size_t trackCount() const { return tracks_.size(); }

    // Opens the next step (steps come in order); the oldest one drops out once the window is full.
    void BeginStep(uint64_t step);
    // Returns where in the step the entry went.
    uint32_t Add(const TapeEntry& entry);
    // The newest step's entries, to bring up to date with what a frame draws.
    std::span<TapeEntry> Newest();
    void Log(const ReplayEvent& event);

    // The entries of a step the tape holds (empty otherwise), in the order they were added.
    std::span<const TapeEntry> At(uint64_t step) const;
    // The events of the window, oldest first.
    template <class F>
    void ForEachEvent(F&& f) const {
        const uint64_t oldest = oldestStep();
        for (size_t i = 0; i < eventCount_; ++i) {
            const ReplayEvent& e = events_[(eventHead_ + i) % events_.size()];
            if (count_ > 0 && e.step >= oldest && e.step <= newest_) f(e);
        }
    }

    // What the tape keeps in memory now.
    size_t MemoryBytes() const;
    // How often a step held more entries than room had been made for.
    int growths() const { return growths_; }

private:
    struct Slot {
        uint64_t step = 0;
        uint32_t count = 0;
    };
    void grow();

    int stepsKept_ = 0;
    uint64_t newest_ = 0;
    size_t count_ = 0;  // steps held
    size_t perStep_ = 0;
    std::vector<Slot> slots_;
    std::vector<TapeEntry> entries_;  // slot i's entries start at i * perStep_
    std::vector<ReplayEvent> events_;
    size_t eventHead_ = 0, eventCount_ = 0;
    std::vector<TapeTrack> tracks_;
    std::vector<uint16_t> freeTracks_;
    int growths_ = 0;
};

}  // namespace game
