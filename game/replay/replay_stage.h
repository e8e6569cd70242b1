#pragma once
// The replay's render-only copies: one object per recorded object of the tape, holding nothing
// but copies of its renderers (no bodies, colliders or game components), placed where the round
// drew the original at a given step and fraction of a step.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "game/replay/replay_tape.h"

namespace sk {
class GameObject;
class MeshRenderer;
class Transform;
class World;
}  // namespace sk

namespace game {

class ReplayStage {
public:
    ReplayStage() = default;
    ReplayStage(const ReplayStage&) = delete;
    ReplayStage& operator=(const ReplayStage&) = delete;
    ~ReplayStage();

    // Copies every object the tape holds between the two steps; the tape must stay as it is
    // while the stage shows it.
    void Build(sk::World& world, const ReplayTape& tape, uint64_t from, uint64_t to);
    // Places the copies as the round drew its objects in the frame `fraction` of a step past
    // `step` (between step - 1 and step, as drawing between physics steps does); copies of
    // objects not there then are switched off.
    void Show(uint64_t step, float fraction);
    // The copy of a track's object, or null.
    sk::Transform* CopyOf(int track) const;
    // Destroys the copies.
    void Clear();
    bool built() const { return root_.get() != nullptr; }
    sk::GameObject* root() const { return root_.get(); }
    size_t copyCount() const;

private:
    const ReplayTape* tape_ = nullptr;
    sk::World* world_ = nullptr;
    sk::Ref<sk::GameObject> root_;
    struct Copy {
        sk::Ref<sk::GameObject> object;
        std::vector<sk::Ref<sk::MeshRenderer>> looks;
    };
    std::vector<Copy> copies_;  // by track
    std::vector<int> current_, previous_;  // by track: entry index in the shown step and the one before
    std::vector<size_t> lookOffset_;  // by track: where its looks start in lookSet_
    std::vector<uint8_t> lookSet_;    // by look: painted from a later change this frame
};

// Where an entry is drawn between its last two steps, as the round's drawing places it.
ReplayPose DrawnPose(const TapeEntry& current, const TapeEntry* previous, const TapeEntry* carrierCurrent,
                     const TapeEntry* carrierPrevious, float fraction);

}  // namespace game
