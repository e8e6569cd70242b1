/*
 * Writes the progress record to the preferences store and, when that fails, holds it in memory and
 * tries again from EndFrame at growing intervals. Save and MarkSetUp note what is owed and then
 * call write, which settles it in a fixed order: copies of the old text, then the record, then the
 * first-run mark. A step that fails stops those after it, and the outcome sets both the message
 * and the time of the next try. QuitGame closes the scenes before LastTry, so a save made while
 * they close is covered by it.
 */
#include "game/core/save_keeper.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_manager.h"
#include "game/core/data_center.h"

namespace game {

// The reason comes in as an int because the header only forward-declares Preferences, so its
// nested enum cannot be named there.
std::string NotSavingMessage(int writeFailure) {
    using Failure = sk::Preferences::WriteFailure;
    switch (static_cast<Failure>(writeFailure)) {
        case Failure::Busy: return "Progress is not being saved: another program is using the save file";
        case Failure::DiskFull: return "Progress is not being saved: the disk is full";
        case Failure::ReadOnly: return "Progress is not being saved: the save file cannot be written";
        case Failure::DiskError: return "Progress is not being saved: the disk reported an error";
        case Failure::Held: return "Progress is not being saved: the saved progress could not be read";
        case Failure::None:
        case Failure::Other: break;
    }
    return "Progress is not being saved";
}

std::string CopyAside(sk::Preferences& prefs, const std::string& from, const std::string& base) {
    std::string key = base;
    // If base holds a different text and base.2 is free, the walk stops at base.2. A failed read
    // also ends it, and the next line turns that into an empty result.
    for (int n = 2; prefs.HasKey(key) && !prefs.SameValue(from, key) && !prefs.readFailed(); ++n)
        key = base + "." + std::to_string(n);
    if (prefs.readFailed()) return "";
    if (!prefs.HasKey(key) && !prefs.CopyKey(from, key)) return "";
    // The two values are compared again after the copy, so a key is returned only when the store
    // shows them equal.
    return prefs.SameValue(from, key) ? key : "";
}

bool QuitGame(sk::World& world) {
    world.scenes().CloseAll();
    return SaveKeeper::Of(world).LastTry();
}

namespace {
SaveMessageViewMaker g_viewMaker = nullptr;
}

void SetSaveMessageViewMaker(SaveMessageViewMaker maker) { g_viewMaker = maker; }

SaveKeeper::SaveKeeper(sk::World& world) : world_(world), view_(g_viewMaker ? g_viewMaker(world) : nullptr) {}

SaveKeeper& SaveKeeper::Of(sk::World& world) {
    if (auto* keeper = world.GetSystem<SaveKeeper>()) return *keeper;
    return *world.AddSystem(std::make_unique<SaveKeeper>(world));
}

namespace {

void LogMarkNotWritten(const std::string& message) {
    sk::log::Error("DataCenter: the first-run mark \"{}\" could not be written ({}); the next start resets the "
                   "progress again, keeping it aside under \"{}{}\"",
                   kFreshBuildKey, message, kJsonDataKey, kBeforeResetSuffix);
}

}  // namespace

// LastTry leaves nothing owed, whether it succeeds or not, so this logs only what is still open
// without it, such as when the world is destroyed and QuitGame was not called.
SaveKeeper::~SaveKeeper() {
    if (owes_)
        sk::log::Error("DataCenter: the game ends with progress that was never saved ({}); lost: {}", message_,
                       pending_);
    else if (setUpMarkOwed_)
        LogMarkNotWritten(message_);
}

// A newer record replaces one still waiting, so only the latest is written. The debt is set before
// the try, which means a failure simply leaves it standing, and the retry delay starts again from
// its shortest value.
bool SaveKeeper::Save(const std::string& record) {
    pending_ = record;
    owes_ = true;
    retryAfter_ = kRetrySeconds;
    return write();
}

bool SaveKeeper::MarkSetUp() {
    setUpMarkOwed_ = true;
    retryAfter_ = kRetrySeconds;
    return write();
}

void SaveKeeper::KeepAsideBeforeNextSave(std::string base, std::string why) {
    for (const Aside& a : asides_)
        if (a.base == base) return;  // the same text, owed once
    asides_.push_back({std::move(base), std::move(why)});
    // At once when the store takes it; otherwise the next save tries first.
    if (sk::Preferences* prefs = world_.preferences()) keepAside(*prefs);
}

// Takes the oldest entry first and removes it only once its copy is confirmed, so a failure leaves
// it and those behind it for the next try.
bool SaveKeeper::keepAside(sk::Preferences& prefs) {
    while (!asides_.empty()) {
        const Aside& a = asides_.front();
        // A missing key counts only when the read itself worked; after a failed read the text may
        // still be there, so the entry stays owed and CopyAside must confirm it.
        if (!prefs.HasKey(kJsonDataKey) && !prefs.readFailed()) {  // nothing left to keep
            asides_.erase(asides_.begin());
            continue;
        }
        const std::string key = CopyAside(prefs, kJsonDataKey, a.base);
        if (key.empty()) {
            sk::log::Error("DataCenter: " + a.why + " and could not be backed up; it is left as it is and nothing is "
                           "saved until it is");
            return false;
        }
        // Logged before the erase, because `a` refers to an element of asides_.
        sk::log::Error("DataCenter: " + a.why + "; it is kept under \"" + key +
                       "\" and the game goes on with the values in memory");
        asides_.erase(asides_.begin());
    }
    return true;
}

bool SaveKeeper::write() {
    using Failure = sk::Preferences::WriteFailure;
    sk::Preferences* prefs = world_.preferences();
    // Starting from Other makes a world without preferences count as a failed write, so nothing
    // owed is dropped.
    Failure failure = Failure::Other;
    if (prefs) {
        // A copy can go unconfirmed without the store recording a write failure. None is then
        // turned into Other, since None would take the success path below with the record still
        // unwritten.
        if (!keepAside(*prefs)) failure = prefs->lastWriteFailure() == Failure::None ? Failure::Other
                                                                                     : prefs->lastWriteFailure();
        else if (owes_ && !prefs->SetString(kJsonDataKey, pending_)) failure = prefs->lastWriteFailure();
        else {
            if (owes_) {
                // The record is settled here even if the mark fails below, so the next try writes
                // only the mark.
                owes_ = false;
                sk::log::Info("Saved to player prefs: " + pending_);
                pending_.clear();
            }
            // After the record: the reset's own record is stored first, so a mark that fails
            // costs no progress in this run.
            if (setUpMarkOwed_ && !prefs->SetInt(kFreshBuildKey, 1)) failure = prefs->lastWriteFailure();
            else {
                setUpMarkOwed_ = false;
                failure = Failure::None;
            }
        }
    }
    // Writes held by the store stay held for the run: trying again would only say so again.
    nextTry_ = failure == Failure::Held ? std::numeric_limits<double>::infinity()
                                        : world_.clock().realtimeSinceStartup + retryAfter_;
    if (failure != Failure::None) {
        show(NotSavingMessage(static_cast<int>(failure)));
        return false;
    }
    hide();
    return true;
}

void SaveKeeper::EndFrame() {
    if ((!owes_ && !setUpMarkOwed_) || world_.clock().realtimeSinceStartup < nextTry_) return;
    // Doubled before the try, because write uses it to set the following one: if every try fails,
    // the waits after the first second are 2, 4, 8, 16 and then 30 seconds.
    retryAfter_ = std::min(retryAfter_ * 2, kLongestRetrySeconds);
    write();
}

bool SaveKeeper::LastTry() {
    if (!owes_ && !setUpMarkOwed_) return true;
    // Calls write without looking at nextTry_, so it tries even when the delay is still running or
    // a held store has set it to infinity.
    if (write()) return true;
    if (owes_)
        sk::log::Error("DataCenter: quitting with progress that could not be saved ({}); lost: {}", message_, pending_);
    else
        LogMarkNotWritten(message_);
    owes_ = setUpMarkOwed_ = false;  // said once
    return false;
}

void SaveKeeper::show(const std::string& message) {
    // Logged only when the text changes, so repeated tries that fail for the same reason do not
    // fill the log.
    if (message != message_) sk::log::Error("DataCenter: " + message + "; the game keeps it in memory and tries again");
    message_ = message;
    if (view_) view_->Show(message);
}

void SaveKeeper::hide() {
    // A message is present only after a failure, so ordinary saves log no recovery.
    if (!message_.empty()) sk::log::Info("DataCenter: progress is being saved again");
    message_.clear();
    if (view_) view_->Hide();
}

}  // namespace game
