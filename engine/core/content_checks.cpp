/*
 * Keeps one process-wide list of named checks, runs them in registration order, and turns each
 * finding into a file, pointer and message in the caller's error list.
 */
#include "engine/core/content_checks.h"

#include <utility>

#include "engine/core/asset.h"
#include "engine/core/world.h"

namespace sk {

namespace {

std::vector<std::pair<std::string, ContentCheck>>& checks() {
    // Built on the first call, so a static initialiser in another source file can register before
    // this file's own statics are set up.
    static std::vector<std::pair<std::string, ContentCheck>> all;
    return all;
}

}  // namespace

void ContentReport::Error(std::string file, std::string pointer, std::string message) {
    errors_.push_back({std::move(file), std::move(pointer), std::move(message)});
}

void ContentReport::Error(const Asset& asset, std::string message) {
    // Found by address; an asset with no recorded location is named in the message instead.
    auto it = assetLocations_.find(&asset);
    if (it == assetLocations_.end()) Error("assets", "", "asset \"" + asset.name() + "\": " + std::move(message));
    else Error(it->second.first, it->second.second, std::move(message));
}

std::string ContentReport::TemplatePath(const GameObject& root) const {
    for (const auto& [path, object] : world_.assets().templates())
        if (object == &root) return path;
    return {};
}

void ContentReport::ErrorInTemplate(const GameObject& root, std::string message) {
    const std::string path = TemplatePath(root);
    // A root stored as arenas/Arena01 is reported in templates/arenas/Arena01.json; an object that
    // is not a template root is reported under plain "templates".
    Error(path.empty() ? "templates" : "templates/" + path + ".json", "", std::move(message));
}

bool RegisterContentCheck(std::string name, ContentCheck check) {
    checks().emplace_back(std::move(name), std::move(check));
    return true;
}

void RunContentChecks(World& world, ContentReport& report) {
    // A check must not register another one while this runs, since growing the vector would
    // invalidate the loop.
    for (auto& [name, check] : checks()) check(world, report);
}

}  // namespace sk
