#pragma once
// Loads designer content: build settings (scenes, layers), data assets, templates, and builds
// scenes on demand. Bad content is reported as errors naming the file, the JSON pointer and
// what was expected; nothing half-read is used silently.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/content_texts.h"
#include "engine/core/json.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_manager.h"

namespace sk {

class World;
class Asset;

class Content : public SceneBuilder {
public:
    explicit Content(std::filesystem::path root);
    // Content that reads its JSON from `texts` instead of the files: one reading of the folder
    // that is checked and then applied, so a file saved again in between cannot slip in unchecked.
    Content(std::filesystem::path root, std::shared_ptr<const ContentTexts> texts);

    // Reads build.json, every asset and template into the world, then enables the assets.
    // Returns false when anything was wrong; errors() lists every problem.
    bool Load(World& world);
    const std::vector<ContentError>& errors() const { return errors_; }
    const std::filesystem::path& root() const { return root_; }

    // Loads everything into a scratch world and builds every scene without waking it.
    static std::vector<ContentError> Check(const std::filesystem::path& root,
                                           std::shared_ptr<const ContentTexts> texts = nullptr);
    // Every content file (.json) in the folder, found as loading finds them; what cannot be
    // read, or leads outside the folder, is an error.
    static ContentTexts ReadTexts(const std::filesystem::path& root, std::vector<ContentError>& errors);

    // Reads an asset's entry (its fields, the "type" and "name" aside) into `target`, an asset of
    // the entry's type in `world`, as loading does; with `only`, just those fields.
    void ReadAssetEntry(World& world, Object& target, const Json& entry, const std::string& file, size_t index,
                        const std::set<std::string>* only, std::vector<ContentError>& errors) const;
    // Builds every template of `texts` again and puts each in the store in place of the one of
    // its path. The old ones stay alive, unlisted: copies made from them and references to them
    // keep working. Nothing is replaced when any template has a problem (listed in `errors`).
    bool ReloadTemplates(World& world, const ContentTexts& texts, std::vector<ContentError>& errors);
    // The scene's text for the scene's next build.
    void ReplaceScene(const std::string& path, Json json) { sceneCache_[path] = std::move(json); }
    // Runs before a scene is built in place of every loaded scene (a new round's scene).
    void setBeforeSceneStart(std::function<void(World&)> hook) { beforeSceneStart_ = std::move(hook); }

    int sceneCount() const override { return static_cast<int>(scenes_.size()); }
    std::string scenePath(int buildIndex) const override { return scenes_.at(buildIndex); }
    bool Build(World& world, Scene& scene) override;

private:
    bool readJson(const std::filesystem::path& file, Json& out);
    void readBuildSettings(World& world);
    std::string relative(const std::filesystem::path& file) const;
    // The .json files below `dir` in a stable order; links leading out of the folder are errors.
    std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir);
    struct TemplateSet;
    // Builds the hierarchies of every template file and lists them in the store; their fields
    // wait for completeTemplates.
    std::unique_ptr<TemplateSet> buildTemplates(World& world);
    void completeTemplates(World& world, TemplateSet& set);

    std::filesystem::path root_;
    std::shared_ptr<const ContentTexts> texts_;
    std::function<void(World&)> beforeSceneStart_;
    std::vector<std::string> scenes_;
    std::map<std::string, Json> sceneCache_;
    std::vector<ContentError> errors_;
    // Where each asset was declared: file and JSON pointer, for the game's own checks.
    std::map<const Asset*, std::pair<std::string, std::string>> assetLocations_;
    bool logSceneErrors_ = true;
};

}  // namespace sk
