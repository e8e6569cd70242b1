#pragma once
// Loads designer content: build settings (scenes, layers), data assets, templates, and builds
// scenes on demand. Bad content is reported as errors naming the file, the JSON pointer and
// what was expected; nothing half-read is used silently.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_manager.h"

namespace sk {

class World;
class Asset;

class Content : public SceneBuilder {
public:
    explicit Content(std::filesystem::path root);

    // Reads build.json, every asset and template into the world, then enables the assets.
    // Returns false when anything was wrong; errors() lists every problem.
    bool Load(World& world);
    const std::vector<ContentError>& errors() const { return errors_; }
    const std::filesystem::path& root() const { return root_; }

    // Loads everything into a scratch world and builds every scene without waking it.
    static std::vector<ContentError> Check(const std::filesystem::path& root);

    int sceneCount() const override { return static_cast<int>(scenes_.size()); }
    std::string scenePath(int buildIndex) const override { return scenes_.at(buildIndex); }
    bool Build(World& world, Scene& scene) override;

private:
    bool readJson(const std::filesystem::path& file, Json& out);
    void readBuildSettings(World& world);
    std::string relative(const std::filesystem::path& file) const;

    std::filesystem::path root_;
    std::vector<std::string> scenes_;
    std::map<std::string, Json> sceneCache_;
    std::vector<ContentError> errors_;
    // Where each asset was declared: file and JSON pointer, for the game's own checks.
    std::map<const Asset*, std::pair<std::string, std::string>> assetLocations_;
    bool logSceneErrors_ = true;
};

}  // namespace sk
