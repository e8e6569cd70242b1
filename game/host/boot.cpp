/*
 * Brings the game up in stages and takes it down again. A host picks a data folder, may lock it
 * and open the log in it, then calls Start, which opens the save store, checks the scenes if
 * asked, makes the world and passes it to LoadInto for the seed, clock, content and first scene.
 * Failures come back as false or null with an error text, and content problems are also kept one
 * by one.
 */
#include "game/host/boot.h"

#include <system_error>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/core/save_keeper.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Always false, so Start can return the call itself. The full list goes to `problems`, while
// `error` gets one summary line.
bool contentFailed(const std::vector<sk::ContentError>& errors, std::vector<std::string>* problems, std::string* error) {
    for (const auto& e : errors) problems->push_back(e.toString());
    *error = "the content has problems; run skyknock --check-content for the full list";
    return false;
}

}  // namespace

Boot::Boot() = default;
Boot::~Boot() = default;

void Boot::UseDataFolder(const fs::path& folder) { dataFolder_ = folder; }

bool Boot::UseTemporaryDataFolder(std::string* error) {
    temporary_.emplace("skyknock-run");
    if (!temporary_->made()) {
        *error = "cannot make a temporary data folder";
        return false;
    }
    dataFolder_ = temporary_->path();
    return true;
}

bool Boot::LockDataFolder(std::string* error) {
    lock_ = sk::DataFolderLock::Take(dataFolder_, error);
    return lock_.has_value();
}

void Boot::OpenLog(bool verbose) {
    sk::log::SetMinimumLevel(verbose ? sk::LogLevel::Debug : sk::LogLevel::Warning);
    std::error_code ec;
    // A failure here is not reported on its own: it shows when the file cannot be opened, and the
    // game then runs on without a log.
    fs::create_directories(dataFolder_, ec);
    std::string error;
    const fs::path file = dataFolder_ / kLogFile;
    if (!sk::log::OpenFile(file.string(), &error))
        sk::log::Warning("no log file ({}): {}", file.string(), error);
}

void Boot::Quit() {
    if (world_) game::QuitGame(*world_);
    Stop();
}

void Boot::Stop() {
    // The store goes last because the world holds a plain pointer to it, given by setPreferences.
    content_.reset();
    world_.reset();
    preferences_.reset();
}

bool Boot::Start(const BootSettings& settings, std::string* error) {
    problems_.clear();
    if (!dataFolder_.empty()) {
        preferences_ = sk::Preferences::Open(dataFolder_ / sk::kPreferencesFile, error);
        if (!preferences_) return false;
    }
    // Scenes are built only when loaded; checked first, in a world of their own gone before the
    // game's is made.
    if (settings.checkScenes)
        if (const auto errors = sk::Content::Check(settings.content); !errors.empty())
            return contentFailed(errors, &problems_, error);
    world_ = std::make_unique<sk::World>();
    world_->setPreferences(preferences_.get());
    content_ = LoadInto(*world_, settings, &problems_, error);
    return content_ != nullptr;
}

std::unique_ptr<sk::Content> Boot::LoadInto(sk::World& world, const BootSettings& settings,
                                            std::vector<std::string>* problems, std::string* error) {
    world.MakeCurrent();
    // Seed and clock are set before the content loads, so whatever loading draws or reads already
    // comes from them.
    if (settings.seed) world.random().InitState(*settings.seed);
    sk::WallClock::Install(world, settings.clock);
    auto content = std::make_unique<sk::Content>(settings.content);
    if (!content->Load(world)) {
        contentFailed(content->errors(), problems, error);
        return nullptr;
    }
    if (settings.beforeFirstScene && !settings.beforeFirstScene(world, error)) return nullptr;
    if (settings.firstScene) world.scenes().LoadScene(0);
    return content;
}

}  // namespace host
