#pragma once
// Keeps the player's progress when the save store cannot be written (another program holds the
// file, the disk is full or takes no writes, a disk error): the record that failed stays in
// memory as the truth and is tried again (every second at first), and a small line on screen says that
// progress is not being saved until a save succeeds. On quit there is one last try, and what
// could not be saved is logged.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace sk {
class GameObject;
class Preferences;
}

namespace game {

// Where the keeper's message reaches the player. The game's HUD provides the line on screen
// (game/hud/not_saving_line); a program that links no screen (the fuzz targets) has none, and
// the log still says it.
class SaveMessageView {
public:
    virtual ~SaveMessageView() = default;
    virtual void Show(const std::string& message) = 0;
    virtual void Hide() = 0;
    virtual sk::GameObject* line() const = 0;
};
using SaveMessageViewMaker = std::unique_ptr<SaveMessageView> (*)(sk::World&);
// Set once, from the view's own source file; every keeper made after it shows through it.
void SetSaveMessageViewMaker(SaveMessageViewMaker maker);

class SaveKeeper : public sk::EngineSystem {
public:
    explicit SaveKeeper(sk::World& world);
    ~SaveKeeper() override;
    static SaveKeeper& Of(sk::World& world);
    sk::SystemOrder order() const override { return sk::SystemOrder::Services; }

    // Seconds between tries of a record that could not be written: one at first, twice as long
    // after each try that fails too, up to half a minute; a new save tries at once.
    static constexpr double kRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 30.0;

    // Writes the record under "JsonData" and logs it; false when that failed, and then the
    // record is kept and tried again on later frames until a save succeeds.
    bool Save(const std::string& record);
    // The text now under "JsonData" is copied to `base` (or base.2, ...) at once, or, when the
    // store does not take it now, before anything writes over it: a save waits until that copy
    // is confirmed. `why` says what was wrong with the text.
    void KeepAsideBeforeNextSave(std::string base, std::string why);
    // A save has failed and none has succeeded since: the progress in memory is newer than the
    // stored one, so no load may replace it.
    bool owesSave() const { return owes_; }
    // The line on screen while saves fail; empty while they succeed.
    const std::string& message() const { return message_; }
    // The first-run reset could not copy the stored progress aside: for the rest of the run
    // every wake loads it, so the player never loses it, nor has it reset between two rounds.
    void PutOffReset() { resetPutOff_ = true; }
    bool resetPutOff() const { return resetPutOff_; }
    // The first-run reset is done: "FRESHBUILD" is written now, or, when the store does not take
    // it, with the tries of the record. Until it is written the reset is not done again in this
    // run (a later wake loads the progress made since); false when it was not written now.
    bool MarkSetUp();
    bool setUpMarkOwed() const { return setUpMarkOwed_; }
    sk::GameObject* line() const { return view_ ? view_->line() : nullptr; }

    void EndFrame() override;
    // On quit: one more try of a record (or the first-run mark) that could not be written; false,
    // with the record logged so it can be recovered by hand, when it is lost.
    bool LastTry();

private:
    bool write();
    // The copies owed; false when one could not be confirmed.
    bool keepAside(sk::Preferences& prefs);
    void show(const std::string& message);
    void hide();

    sk::World& world_;
    struct Aside {
        std::string base, why;
    };
    std::vector<Aside> asides_;
    std::string pending_;  // the newest record asked to be saved
    bool owes_ = false;
    bool setUpMarkOwed_ = false;
    bool resetPutOff_ = false;
    std::string message_;
    double nextTry_ = 0;
    double retryAfter_ = kRetrySeconds;
    std::unique_ptr<SaveMessageView> view_;
};

// Quitting: closes every scene as a scene load would, so what they still owe the save (a board's
// pending round) is saved while the save store is there, then makes the keeper's last try.
// False when progress was lost (and logged).
bool QuitGame(sk::World& world);

// Copies `from` to `base`, or to base.2, base.3, ...: the first key that is free or already
// holds the same value, so no earlier copy is written over. The key used, or empty when the
// copy could not be confirmed.
std::string CopyAside(sk::Preferences& prefs, const std::string& from, const std::string& base);

// The player's line for a store that refuses writes, by the store's reason.
std::string NotSavingMessage(int writeFailure);

}  // namespace game
