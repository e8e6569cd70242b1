/*
 * Loads scene 0 in single mode, then asks the ad manager for an interstitial; without a manager
 * the restart still goes ahead and a log line notes the missing ad.
 */
#include "game/services/scene_handler_scriptable.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/services/ads_manager.h"

namespace game {

SK_REFLECT(SceneHandler_Scriptable) { SK_METHODS(RestartLevel); }

void SceneHandler_Scriptable::RestartLevel() {
    sk::World::Current().scenes().LoadScene(0, sk::LoadSceneMode::Single);
    if (AdsManager* manager = AdsManager::Instance.get()) manager->ShowInterstitial();
    else sk::log::Info("RestartLevel: no ad manager; no interstitial");
}

}  // namespace game
