#pragma once
// One badge of the knockout board: the roster entry's colour, the knocked-out overlay, and the
// coin icon on a badge knocked out by the round just won.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Image;
}  // namespace sk

namespace game {

class KnockoutData;
struct EnemyDatas;

class EnemyDataUIReader : public sk::Component {
    SK_OBJECT(EnemyDataUIReader, sk::Component)
public:
    sk::Ref<sk::Image> myImage;
    sk::Ref<sk::Image> overlayImg;
    sk::Ref<KnockoutData> knockoutData;
    sk::Ref<sk::GameObject> money;
    sk::Ref<sk::GameObject> playerMark;  // shown on the player's own entry
    bool IWasSet = false;

    void SetupReader(const EnemyDatas& data, bool displayMOney);
};

}  // namespace game
