/*
 * Registers the reward's name, popup text and response list for reflection.
 */
#include "game/services/bk_reward_item.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(BKRewardItem) { SK_FIELDS(name, popupDescription, rewardMethods); }

}  // namespace game
