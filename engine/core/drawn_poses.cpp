/*
 * Each refresh rebuilds the corrections through the source; lookups then climb the parent chain.
 */
#include "engine/core/drawn_poses.h"

#include "engine/core/transform.h"

namespace sk {

void DrawnPoses::Refresh(float fraction) {
    // Objects the source now skips must not keep an old correction.
    corrections_.clear();
    if (source_) source_(fraction, *this);
}

// The returned pointer dies at the next Refresh.
const Matrix4* DrawnPoses::CorrectionFor(const Transform* t) const {
    if (corrections_.empty()) return nullptr;
    for (; t; t = t->parent())
        if (auto it = corrections_.find(t); it != corrections_.end()) return &it->second;
    return nullptr;
}

}  // namespace sk
