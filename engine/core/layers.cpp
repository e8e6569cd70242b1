/*
 * Fills in the default layer names, finds layers by name and edits the collision table.
 */
#include "engine/core/layers.h"

namespace sk {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    collides_.fill(0xFFFFFFFFu);
}

int LayerTable::find(std::string_view name) const {
    for (int i = 0; i < kCount; ++i)
        if (!names_[i].empty() && names_[i] == name) return i;
    return -1;
}

// Both rows are written, so collides(a, b) and collides(b, a) give the same answer.
void LayerTable::setCollides(int a, int b, bool collide) {
    if (collide) {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    } else {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    }
}

}  // namespace sk
