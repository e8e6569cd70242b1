/*
 * Counts significant events and, once there are enough, shows a dialog that asks for a rating.
 * RequestReview checks the conditions and builds the dialog, whose Start connects both buttons to
 * Answer. Answer stores the reply, removes the dialog and opens the store address if the player
 * agreed. The count and the reply live in the preferences; without them the count stays in memory
 * and the reply is not kept.
 */
#include "engine/services/rating_prompt.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/type_builder.h"
#include "engine/services/browser.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sk {

SK_REFLECT(RatingPromptDialog) {
    SK_FIELDS(rateButton, laterButton);
}

void RatingPromptDialog::Start() {
    RatingPrompt& prompt = RatingPrompt::Of(world());
    // The handlers hold the prompt by reference, so it must outlive the buttons.
    if (rateButton) rateButton->clicked.Add(this, [&prompt] { prompt.Answer(true); });
    if (laterButton) laterButton->clicked.Add(this, [&prompt] { prompt.Answer(false); });
}

RatingPrompt& RatingPrompt::Of(World& world) {
    if (auto* p = world.GetSystem<RatingPrompt>()) return *p;
    return *world.AddSystem(std::make_unique<RatingPrompt>(world));
}

void RatingPrompt::LogSignificantEvent() {
    if (Preferences* prefs = world_.preferences()) prefs->SetInt(kRatingEventsKey, prefs->GetInt(kRatingEventsKey) + 1);
    else ++eventsWithoutStore_;
}

// Reads from the same place LogSignificantEvent writes to; the two must choose the store by the
// same test.
int RatingPrompt::significantEvents() const {
    if (Preferences* prefs = world_.preferences()) return prefs->GetInt(kRatingEventsKey);
    return eventsWithoutStore_;
}

// Answer stores 1 for yes and 2 for no, so a refusal also ends the asking for good. Without
// preferences this stays false and only shownThisRun_ holds the prompt back.
bool RatingPrompt::answered() const {
    Preferences* prefs = world_.preferences();
    return prefs && prefs->GetInt(kRatingAnsweredKey) != 0;
}

bool RatingPrompt::ShouldShow() const {
    return !shownThisRun_ && !answered() && significantEvents() >= requiredEvents;
}

bool RatingPrompt::RequestReview() {
    if (!ShouldShow()) return false;
    // Answer does not clear this, so one run shows the dialog at most once.
    shownThisRun_ = true;
    dialog_ = buildDialog();
    log::Info("Rating prompt shown after {} significant moments", significantEvents());
    return true;
}

void RatingPrompt::Answer(bool rate) {
    if (Preferences* prefs = world_.preferences()) prefs->SetInt(kRatingAnsweredKey, rate ? 1 : 2);
    // An answer can arrive with no dialog up; it is still stored and acted on.
    if (dialog_) world_.Destroy(dialog_.get());
    dialog_ = nullptr;
    if (rate) Browser::Of(world_).OpenURL(storeAddress);
}

namespace {

RectTransform* addRect(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    auto* rect = o->AddComponent<RectTransform>();
    rect->setAnchorMin(anchorMin);
    rect->setAnchorMax(anchorMax);
    rect->setAnchoredPosition(position);
    rect->setSizeDelta(size);
    return rect;
}

Text* addText(World& world, GameObject* parent, const std::string& text, float size, Vector2 position, Vector2 box) {
    GameObject* o = world.CreateGameObject("Text", parent->transform());
    addRect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    return label;
}

Button* addButton(World& world, GameObject* parent, const std::string& name, const std::string& label,
                  Vector2 position, Color color) {
    GameObject* o = world.CreateGameObject(name, parent->transform());
    addRect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {300, 120});
    auto* image = o->AddComponent<Image>();
    image->sprite = ImageSprite::RoundedRect;
    image->color = color;
    auto* button = o->AddComponent<Button>();
    addText(world, o, label, 46, {0, 0}, {300, 120});
    return button;
}

}  // namespace

GameObject* RatingPrompt::buildDialog() {
    World::WakeBatch batch(world_);
    GameObject* root = world_.CreateGameObject("RatingPrompt");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 100;  // over the game's own screens
    root->AddComponent<RectTransform>();

    // The dimmed backdrop takes every touch, so the round behind cannot be played through it.
    GameObject* shade = world_.CreateGameObject("Shade", root->transform());
    // Anchored to opposite corners with no extra size, the shade covers its whole parent.
    addRect(shade, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shade->AddComponent<Image>()->color = {0, 0, 0, 0.55f};

    GameObject* panel = world_.CreateGameObject("Panel", root->transform());
    addRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 460});
    auto* back = panel->AddComponent<Image>();
    back->sprite = ImageSprite::RoundedRect;
    back->cornerRadius = 36;
    back->color = {0.97f, 0.97f, 0.99f, 1};
    Text* title = addText(world_, panel, kRatingPromptTitle, 58, {0, 90}, {780, 160});
    title->color = {0.12f, 0.14f, 0.2f, 1};

    // Start skips a button that is not set, so both fields below must be filled before it runs or
    // that button would do nothing.
    auto* dialog = root->AddComponent<RatingPromptDialog>();
    // Centres at 170 and -170 with a width of 300 put the inner edges at 20 and -20, a gap of 40
    // between the buttons.
    dialog->rateButton = addButton(world_, panel, "Rate", "Rate", {170, -110}, {0.2f, 0.62f, 0.32f, 1});
    dialog->laterButton = addButton(world_, panel, "Later", "No, thanks", {-170, -110}, {0.55f, 0.58f, 0.64f, 1});
    return root;
}

}  // namespace sk
