#pragma once
// Places the arena of the round: by the player's level on the first pass through the list,
// then cycling through its tail from loopStartLevel. Test modes load a fixed level or range.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/reference_values.h"

namespace sk {
class GameObject;
}

namespace game {

class LevleLoader : public sk::Component {
    SK_OBJECT(LevleLoader, sk::Component)
public:
    std::vector<sk::Ref<sk::GameObject>> LevelTemplates;
    IntReferenceValue playerLevel;
    IntReferenceValue circleLevelValue;
    bool manualLevelLoad = false;
    bool repeatMinMax = false;
    int32_t minLevelToRepeat = 0;
    int32_t maxLevelToRepeat = 0;
    int32_t loopStartLevel = 0;

    void LoadLevelsHardCore();
    void RepeatTheseLevels();
    void LoadMinLevel();
    void OnLevelSuccessful();
    void LoadThisLevel(int32_t levelNumber);

    // The level placed by this loader, and its index.
    sk::GameObject* placedLevel() const { return placed_.get(); }
    int32_t placedIndex() const { return placedIndex_; }

    void Awake() override;

private:
    // Out-of-list indices (designer data) place nothing and say so, rather than crash.
    void place(int32_t index);
    sk::Ref<sk::GameObject> placed_;
    int32_t placedIndex_ = -1;
};

}  // namespace game
