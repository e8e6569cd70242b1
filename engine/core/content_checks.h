#pragma once
// Checks of content that only the game can judge (a level with nowhere to spawn, a curve with
// no levels). Each is registered once from a static initialiser and runs at the end of
// Content::Check, over the loaded assets and the built (never woken) scenes.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/load_context.h"

namespace sk {

class Asset;
class GameObject;
class World;

class ContentReport {
public:
    ContentReport(World& world, const std::map<const Asset*, std::pair<std::string, std::string>>& assetLocations,
                  std::vector<ContentError>& errors)
        : world_(world), assetLocations_(assetLocations), errors_(errors) {}

    void Error(std::string file, std::string pointer, std::string message);
    // In the file and at the entry that declares the asset.
    void Error(const Asset& asset, std::string message);
    // In the template's own file; `root` is a template root from the asset store.
    void ErrorInTemplate(const GameObject& root, std::string message);
    // The store path of a template root ("arenas/Arena01"), empty when it is not one.
    std::string TemplatePath(const GameObject& root) const;
    size_t errorCount() const { return errors_.size(); }

private:
    World& world_;
    const std::map<const Asset*, std::pair<std::string, std::string>>& assetLocations_;
    std::vector<ContentError>& errors_;
};

using ContentCheck = std::function<void(World& world, ContentReport& report)>;

// Returns true, so it can initialise a namespace-scope constant.
bool RegisterContentCheck(std::string name, ContentCheck check);
void RunContentChecks(World& world, ContentReport& report);

}  // namespace sk
