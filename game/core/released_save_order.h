#pragma once
// The data containers that released versions of the game save, in their record order. Players'
// records load by position, so a save store's list may only add containers after these: the
// content check fails on a list that removes, renames or inserts one, naming the entry. A
// container goes onto this list when the version that first saves it is released.
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace game {

class ReleasedSaveOrder : public sk::Asset {
    SK_OBJECT(ReleasedSaveOrder, sk::Asset)
public:
    std::vector<std::string> containers;
};

}  // namespace game
