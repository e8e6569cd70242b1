#pragma once
// Content saved while the game runs (skyknock --watch), applied to the live world. The whole
// content is checked first, as --check-content does; an edit with any problem is refused as a
// whole and the game stays on the last good content. A clean edit reaches a changed data asset
// at once, in the live asset, which is then enabled again as loading does it (a curve rebuilds
// its table); a changed template or scene, and the assets live objects set up from when their
// scene starts (TypeInfo::reloadsAtSceneStart), wait for the next scene built in place of every
// loaded one, the next round's. Run state (FieldInfo::runState: values, unlocks, the roster)
// keeps its live values, and no callback is told, so a reload never saves nor stops a save.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/content_texts.h"

namespace sk {

class Content;
class World;

struct ContentReloadReport {
    // The edit's problems, each with file and JSON pointer; nothing of it was applied.
    std::vector<ContentError> problems;
    // The data assets changed in the live world, by name, in content order.
    std::vector<std::string> assetsChanged;
    // What waits for the next scene start (templates, scenes, assets set up at a scene's start).
    std::vector<std::string> waitingForSceneStart;
    // What the running game cannot take, for the next start of the game (a removed asset, the
    // build settings).
    std::vector<std::string> needsRestart;
    bool refused() const { return !problems.empty(); }
};

class ContentReload {
public:
    // `content` is the world's loaded content; the files as they are now count as the content
    // the world runs on. Installs the content's scene-start hook.
    ContentReload(World& world, Content& content);
    ~ContentReload();
    ContentReload(const ContentReload&) = delete;
    ContentReload& operator=(const ContentReload&) = delete;

    // Reads the content folder again, checks it whole, and applies what changed (or refuses
    // it); logs what it did. Reading the same content as last time does nothing.
    ContentReloadReport Reload();

    // The problems of the last refused edit, until an edit is applied (or the files are back
    // as the game runs them).
    const std::vector<ContentError>& problems() const { return problems_; }
    bool sceneChangesWaiting() const;

private:
    struct AssetEntry;
    struct AssetChange;
    using AssetEntries = std::vector<AssetEntry>;

    AssetEntries readAssets(const ContentTexts& texts) const;
    // Differences between two readings, of the assets that change now (`atSceneStart` false)
    // or at a scene start; type changes are problems.
    std::vector<AssetChange> diffAssets(const AssetEntries& before, const AssetEntries& after, bool atSceneStart,
                                        ContentReloadReport& report) const;
    // Every change read into fresh objects first: any problem and nothing is applied.
    bool tryRead(const std::vector<AssetChange>& changes, std::vector<ContentError>& problems);
    void apply(const AssetChange& change);
    void applyAtSceneStart();

    World& world_;
    Content& content_;
    std::shared_ptr<const ContentTexts> lastGood_;    // the last clean reading
    std::shared_ptr<const ContentTexts> sceneLive_;   // what the templates, scenes and set-up assets run on
    std::vector<ContentError> problems_;
};

}  // namespace sk
