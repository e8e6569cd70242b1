#pragma once
// Keeps the round's controls, words, arrows and health bars off the screen while something
// covers the round: an end panel, the board, settings, the pause menu or an opened screen (the
// shop, the weapons). The controls stay active underneath and come back as they were.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class CanvasGroup;
class GameObject;
}  // namespace sk

namespace game {

class ScreenPanelOpener;

class RoundControlsCover : public sk::Component {
    SK_OBJECT(RoundControlsCover, sk::Component)
public:
    std::vector<sk::Ref<sk::CanvasGroup>> controls;
    std::vector<sk::Ref<sk::GameObject>> covers;          // cover the round while active
    std::vector<sk::Ref<ScreenPanelOpener>> screens;       // cover the round while open

    bool covered() const;

    void Start() override;
    void LateUpdate() override;

private:
    void apply();
};

}  // namespace game
