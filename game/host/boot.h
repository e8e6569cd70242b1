#pragma once
// The one way a host starts the game (the program, the simulator, the saved-progress reader,
// the tests), in the order nothing is lost by: the data folder, locked before anything writes
// to it (the log included); the log; the save store; the content; the first scene.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/data_folder.h"
#include "engine/core/temp_folder.h"
#include "engine/services/wall_clock.h"

namespace sk {
class Content;
class Preferences;
class World;
}  // namespace sk

namespace host {

struct BootSettings {
    std::filesystem::path content;  // the content folder (the one with build.json)
    // The shared random generator's seed; none leaves the world's own.
    std::optional<uint64_t> seed;
    sk::WallClock::Source clock = sk::WallClock::Source::Simulated;
    // Every scene built first in a scratch world: one that would fail half-way is not played.
    bool checkScenes = false;
    // Runs between the content and the first scene (designer overrides, a test's settings);
    // false, with the error set, stops the boot.
    std::function<bool(sk::World&, std::string* error)> beforeFirstScene;
    bool firstScene = true;
};

class Boot {
public:
    static constexpr const char* kLogFile = "skyknock.log";

    Boot();
    ~Boot();
    Boot(const Boot&) = delete;
    Boot& operator=(const Boot&) = delete;

    // 1. The data folder: a given one, or a temporary one that goes with the Boot. Without one
    // the world has no save store.
    void UseDataFolder(const std::filesystem::path& folder);
    bool UseTemporaryDataFolder(std::string* error);
    // 2. One game at a time on it: taken before the log, so a second game does not even rotate
    // the first one's log.
    bool LockDataFolder(std::string* error);
    // 3. The game's own log lines into the data folder; the terminal shows warnings and errors
    // only unless `verbose`.
    void OpenLog(bool verbose);
    // 4. The save store in the data folder, the world, its content and the first scene. False
    // with `error` set when any fails; problems() then lists the content's problems one by one.
    bool Start(const BootSettings& settings, std::string* error);

    // Steps 4's second half, for a world the caller owns (a test's): the seed, the clock, the
    // content, `beforeFirstScene` and the first scene. Null, with `error` set and `problems`
    // filled, when the content cannot be loaded.
    static std::unique_ptr<sk::Content> LoadInto(sk::World& world, const BootSettings& settings,
                                                 std::vector<std::string>* problems, std::string* error);

    // As when a player quits: the scenes closed while the save store is there, then Stop().
    void Quit();
    // The world gone, then its content and save store, as when a player quits; the data folder
    // stays (and stays locked) until the Boot goes.
    void Stop();

    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    const std::vector<std::string>& problems() const { return problems_; }
    // After Start.
    sk::World& world() { return *world_; }
    sk::Preferences* preferences() { return preferences_.get(); }
    sk::Content& content() { return *content_; }
    bool started() const { return world_ != nullptr; }

private:
    // Declared in the order they must outlive each other: the folder the lock, the lock the
    // store, the store the world that saves to it.
    std::optional<sk::TempFolder> temporary_;
    std::filesystem::path dataFolder_;
    std::optional<sk::DataFolderLock> lock_;
    std::unique_ptr<sk::Preferences> preferences_;
    std::unique_ptr<sk::World> world_;
    std::unique_ptr<sk::Content> content_;
    std::vector<std::string> problems_;
};

}  // namespace host
