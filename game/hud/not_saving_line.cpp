/*
 * Registers a maker for the save message view during static initialisation, and builds the message
 * strip on a canvas of its own. Show creates the objects on first use and afterwards only changes
 * the words; Hide destroys them, so the next Show builds afresh.
 */
#include "game/hud/not_saving_line.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

namespace {
// The bool exists so that its initialiser runs the registration.
const bool kInstalled = [] {
    SetSaveMessageViewMaker([](sk::World& world) -> std::unique_ptr<SaveMessageView> {
        return std::make_unique<NotSavingLine>(world);
    });
    return true;
}();
}  // namespace

void NotSavingLine::Show(const std::string& message) {
    if (sk::GameObject* line = line_.get()) {
        if (auto* text = line->GetComponentInChildren<sk::Text>()) text->text = message;
        return;
    }
    sk::World::WakeBatch batch(world_);
    sk::GameObject* root = world_.CreateGameObject("ProgressNotSaved");
    root->AddComponent<sk::Canvas>()->sortingOrder = 200;
    root->AddComponent<sk::RectTransform>();
    sk::GameObject* strip = world_.CreateGameObject("Strip", root->transform());
    auto* rect = strip->AddComponent<sk::RectTransform>();
    rect->setAnchorMin({0, 1});
    // Both anchors lie on the top edge and span its width, so a size of 0 across means full width
    // and 64 is the height.
    rect->setAnchorMax({1, 1});
    rect->setAnchoredPosition({0, -40});
    rect->setSizeDelta({0, 64});
    auto* back = strip->AddComponent<sk::Image>();
    back->color = {0.55f, 0.1f, 0.08f, 0.85f};
    back->raycastTarget = false;
    sk::GameObject* label = world_.CreateGameObject("Text", strip->transform());
    auto* labelRect = label->AddComponent<sk::RectTransform>();
    labelRect->setAnchorMin({0, 0});
    labelRect->setAnchorMax({1, 1});
    labelRect->setSizeDelta({-40, 0});
    auto* text = label->AddComponent<sk::Text>();
    text->text = message;
    text->fontSize = 34;
    // Keeps the line through a scene load, so line_ stays usable there.
    world_.DontDestroyOnLoad(root);
    line_ = root;
}

void NotSavingLine::Hide() {
    if (sk::GameObject* line = line_.get()) world_.Destroy(line);
    // Cleared at once, so a following Show does not write into the line being destroyed.
    line_ = nullptr;
}

}  // namespace game
