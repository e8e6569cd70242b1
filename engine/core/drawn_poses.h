#pragma once
// Where objects that move in fixed steps are drawn between two steps. Steps come at their own
// rate, frames at theirs: an object drawn at its last step's pose stands still for a frame now
// and then. The system that moves them (physics) fills in, when a frame is drawn, how far each
// object's drawn pose is from its transform; the renderer applies that to it and what hangs on
// it. Headless runs never ask, so nothing here touches play.
#include <functional>
#include <unordered_map>

#include "engine/core/math.h"

namespace sk {

class Transform;

class DrawnPoses {
public:
    // fraction: how far the frame is past the last fixed step, in steps (0 to 1).
    using Source = std::function<void(float fraction, DrawnPoses&)>;
    void setSource(Source source) { source_ = std::move(source); }
    void clearSource() { source_ = nullptr; }

    // Asks the source afresh; called by the renderer once per drawn frame.
    void Refresh(float fraction);
    // The drawn pose of t is correction * its world matrix (its own, or its nearest ancestor's).
    void Set(const Transform* t, const Matrix4& correction) { corrections_[t] = correction; }
    const Matrix4* CorrectionFor(const Transform* t) const;
    bool empty() const { return corrections_.empty(); }

private:
    Source source_;
    std::unordered_map<const Transform*, Matrix4> corrections_;
};

}  // namespace sk
