#pragma once
// Lets responses that can only reach data assets restart the game, with a paced interstitial.
#include "engine/core/asset.h"

namespace game {

class SceneHandler_Scriptable : public sk::Asset {
    SK_OBJECT(SceneHandler_Scriptable, sk::Asset)
public:
    void RestartLevel();
};

}  // namespace game
