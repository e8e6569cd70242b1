#pragma once
// The store-rating prompt: a small in-game dialog ("Enjoying the game? Rate it", with "Rate"
// and "No, thanks") that decides for itself when to appear. It waits for a number of
// significant moments (the game reports them), shows at most once per run, and never again
// once either button was pressed; the count and the answer live in the preferences store.
// Only "Rate" opens the store page, through the browser service.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace sk {

class Button;
class GameObject;

inline constexpr const char* kRatingEventsKey = "RatingPrompt.SignificantEvents";
inline constexpr const char* kRatingAnsweredKey = "RatingPrompt.Answered";
inline constexpr const char* kRatingPromptTitle = "Enjoying the game? Rate it";

class RatingPrompt : public EngineSystem {
public:
    explicit RatingPrompt(World& world) : world_(world) {}
    static RatingPrompt& Of(World& world);
    SystemOrder order() const override { return SystemOrder::Services; }

    std::string storeAddress = "https://skyknock.games/rate";
    int requiredEvents = 3;

    void LogSignificantEvent();
    int significantEvents() const;
    bool answered() const;
    // The conditions, without showing anything.
    bool ShouldShow() const;
    // Shows the dialog when the conditions hold; true when it appeared.
    bool RequestReview();

    bool isShowing() const { return static_cast<bool>(dialog_); }
    GameObject* dialog() const { return dialog_.get(); }
    // What the two buttons do; `rate` opens the store page.
    void Answer(bool rate);

private:
    GameObject* buildDialog();
    World& world_;
    bool shownThisRun_ = false;
    Ref<GameObject> dialog_;
    int eventsWithoutStore_ = 0;  // counted when no preferences store is open
};

// The dialog's buttons report through this component, so they never outlive what they call.
class RatingPromptDialog : public Component {
    SK_OBJECT(RatingPromptDialog, Component)
public:
    Ref<Button> rateButton;
    Ref<Button> laterButton;
    void Start() override;
};

}  // namespace sk
