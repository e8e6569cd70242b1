/*
 * Brings an edited content folder into a running world in two stages. Reload reads and checks the
 * folder, changes at once the assets that allow it, and moves lastGood_ forward. The hook
 * installed by the constructor later runs applyAtSceneStart, which takes templates, scenes and the
 * remaining assets from sceneLive_ to lastGood_. Both stages find asset changes with diffAssets,
 * try them on scratch objects with tryRead, and write them into live assets with apply. While the
 * two snapshot pointers differ, something may still be waiting for a scene start.
 */
#include "engine/core/content_reload.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "engine/core/asset.h"
#include "engine/core/content.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace sk {

namespace {

bool IsUnder(const std::string& path, const char* folder) { return path.rfind(folder, 0) == 0; }
bool IsAssetFile(const std::string& path) { return IsUnder(path, "assets/"); }
bool IsTemplateFile(const std::string& path) { return IsUnder(path, "templates/"); }
bool IsBuildFile(const std::string& path) { return path == "build.json"; }

// The files that differ between two readings: changed, added or gone.
std::vector<std::string> ChangedFiles(const ContentTexts& before, const ContentTexts& after) {
    std::vector<std::string> out;
    for (const auto& [path, text] : after)
        if (auto old = before.find(path); old == before.end() || old->second != text) out.push_back(path);
    for (const auto& [path, text] : before)
        if (!after.count(path)) out.push_back(path);
    // Files that are gone were appended after the others, so the list is sorted to give one order
    // by path.
    std::sort(out.begin(), out.end());
    return out;
}

// Searches to any depth and goes by the key alone: an object with a "template" key counts whatever
// its value is, as in {"drops": [{"template": "props/Crate"}]}.
bool HoldsTemplateReference(const Json& value) {
    if (value.is_object()) {
        if (value.contains("template")) return true;
        for (auto it = value.begin(); it != value.end(); ++it)
            if (HoldsTemplateReference(it.value())) return true;
    } else if (value.is_array()) {
        for (const Json& item : value)
            if (HoldsTemplateReference(item)) return true;
    }
    return false;
}

// Calls fn(field, owner's `this` of a, owner's `this` of b) for each field of the type.
template <class Fn>
void ForEachFieldOfBoth(const TypeInfo& type, Object& a, Object& b, Fn fn) {
    // A field may be declared in a base type, so each object is converted to the owner's own
    // address before the field is touched. Both objects must be of `type`.
    type.forEachField([&](const FieldInfo& f, const TypeInfo& owner) { fn(f, owner.fromObject(&a), owner.fromObject(&b)); });
}

std::string Joined(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& item : items) s += (s.empty() ? "" : ", ") + item;
    return s;
}

}  // namespace

// One asset as a file declares it. The file and index give the place for error messages: index 3
// stands for "/assets/3".
struct ContentReload::AssetEntry {
    std::string name;
    std::string type;
    Json entry;
    std::string file;
    size_t index = 0;
};

// What one asset needs to catch up with its entry. `entry` points into the list given to
// diffAssets as `after`, so that list must outlive the change.
struct ContentReload::AssetChange {
    const TypeInfo* type = nullptr;
    const AssetEntry* entry = nullptr;
    bool isNew = false;
    std::set<std::string> changed;  // fields given new values
    std::set<std::string> removed;  // fields no longer given: back to the type's default
};

ContentReload::ContentReload(World& world, Content& content) : world_(world), content_(content) {
    std::vector<ContentError> unread;
    lastGood_ = std::make_shared<const ContentTexts>(Content::ReadTexts(content_.root(), unread));
    // Both snapshots start as the same object, so nothing counts as waiting until a reload
    // separates them.
    sceneLive_ = lastGood_;
    content_.setBeforeSceneStart([this](World&) { applyAtSceneStart(); });
}

// The hook captures `this`, so it must be taken out before the object goes. The Content must
// therefore outlive this object.
ContentReload::~ContentReload() { content_.setBeforeSceneStart(nullptr); }

// Compares pointers, not texts. This works because Reload points both at one snapshot again as
// soon as nothing waits.
bool ContentReload::sceneChangesWaiting() const { return sceneLive_ != lastGood_; }

ContentReload::AssetEntries ContentReload::readAssets(const ContentTexts& texts) const {
    AssetEntries out;
    for (const auto& [path, text] : texts) {
        if (!IsAssetFile(path)) continue;
        Json file;
        JsonParseError error;
        if (!ParseJson(text, file, error, {.ignoreComments = true}) || !file.is_object() || !file.contains("assets") ||
            !file["assets"].is_array())
            continue;  // checked before it counts: never the case for a reading in use
        const Json& list = file["assets"];
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& a = list[i];
            if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || !a.contains("name") ||
                !a["name"].is_string())
                continue;
            out.push_back({a["name"].get<std::string>(), a["type"].get<std::string>(), a, path, i});
        }
    }
    return out;
}

// Compares by asset name and returns the changes in the order of `after`. An asset of a known type
// belongs to exactly one of the two passes, chosen by its type's reloadsAtSceneStart. Only
// problems and restart notes go into the report; nothing live is touched here.
std::vector<ContentReload::AssetChange> ContentReload::diffAssets(const AssetEntries& before, const AssetEntries& after,
                                                                  bool atSceneStart, ContentReloadReport& report) const {
    std::map<std::string, const AssetEntry*> old;
    for (const AssetEntry& e : before) old[e.name] = &e;
    std::set<std::string> present;
    std::vector<AssetChange> changes;
    for (const AssetEntry& e : after) {
        present.insert(e.name);
        const TypeInfo* type = TypeRegistry::instance().find(e.type);
        if (!type || type->reloadsAtSceneStart != atSceneStart) continue;
        AssetChange change{type, &e};
        const auto was = old.find(e.name);
        if (was == old.end()) {
            change.isNew = true;
        } else if (was->second->type != e.type) {
            // As a problem in Reload's report, this refuses the whole edit, not just this asset.
            report.problems.push_back({e.file, "/assets/" + std::to_string(e.index) + "/type",
                                       "\"" + e.name + "\" was a " + was->second->type + " when the game started; a data "
                                       "asset's type changes when the game starts again"});
            continue;
        } else {
            const Json& previous = was->second->entry;
            // With {"damage": 10, "speed": 2} before and {"damage": 12, "range": 5} after,
            // `changed` becomes damage and range, and `removed` becomes speed.
            for (auto it = e.entry.begin(); it != e.entry.end(); ++it)
                if (it.key() != "type" && it.key() != "name" &&
                    (!previous.contains(it.key()) || previous[it.key()] != it.value()))
                    change.changed.insert(it.key());
            // "type" and "name" cannot land in `removed`, because readAssets drops entries that
            // lack either.
            for (auto it = previous.begin(); it != previous.end(); ++it)
                if (!e.entry.contains(it.key())) change.removed.insert(it.key());
            if (change.changed.empty() && change.removed.empty()) continue;
        }
        // The field stays in `changed`; apply reads it and then puts the live value back, so this
        // note tells the user why the edit has no visible effect. A new asset has no live value to
        // keep.
        for (const std::string& field : change.changed)
            if (const FieldInfo* f = type->findField(field); f && f->runState && !change.isNew)
                report.needsRestart.push_back(e.name + "." + field + " is run state: the running game keeps its value");
        changes.push_back(std::move(change));
    }
    // The loop above walks only `after`, so assets that are gone need this second walk. They are
    // reported and stay in the store.
    for (const AssetEntry& e : before) {
        const TypeInfo* type = TypeRegistry::instance().find(e.type);
        if (!present.count(e.name) && type && type->reloadsAtSceneStart == atSceneStart)
            report.needsRestart.push_back("\"" + e.name + "\" is no longer in the content: the running game keeps it "
                                          "until it starts again");
    }
    return changes;
}

// Live assets are not written here. On success the new assets remain in the store, still unread,
// and apply must follow to fill them.
bool ContentReload::tryRead(const std::vector<AssetChange>& changes, std::vector<ContentError>& problems) {
    // New assets join the store first, so the others' references reach them; a refused edit
    // takes them back before anything else saw them.
    std::vector<Asset*> added;
    for (const AssetChange& c : changes)
        if (c.isNew) {
            auto object = c.type->create();
            object->setName(c.entry->name);
            added.push_back(world_.assets().Add(std::unique_ptr<Asset>(static_cast<Asset*>(object.release()))));
        }
    // The caller's list may already hold problems, for example from ReloadTemplates, so only an
    // increase counts as a failure.
    const size_t before = problems.size();
    for (const AssetChange& c : changes) {
        // The scratch object takes the values and is dropped at the end of each turn; only the
        // problems found are kept.
        auto scratch = c.type->create();
        scratch->setName(c.entry->name);
        content_.ReadAssetEntry(world_, *scratch, c.entry->entry, c.entry->file, c.entry->index, nullptr, problems);
    }
    if (problems.size() == before) return true;
    for (Asset* a : added) world_.assets().Remove(a);
    return false;
}

// Writes one change into the live asset, found by name and exact type. For an existing asset the
// order matters: save run state, read the changed fields, reset the removed ones, enable, restore
// run state.
void ContentReload::apply(const AssetChange& change) {
    const TypeInfo& type = *change.type;
    Asset* live = nullptr;
    for (const auto& a : world_.assets().all())
        if (a->name() == change.entry->name && &a->type() == &type) live = a.get();
    // With no live asset of that name and type there is nothing to update.
    if (!live) return;
    if (change.isNew) {
        std::vector<ContentError> unexpected;
        content_.ReadAssetEntry(world_, *live, change.entry->entry, change.entry->file, change.entry->index, nullptr,
                                unexpected);
        return;  // enabled with the other new ones, as loading does
    }
    // Run state is set aside, then put back without telling anyone.
    auto kept = type.create();
    CloneContext noRemap;
    ForEachFieldOfBoth(type, *kept, *live, [&](const FieldInfo& f, void* keeper, void* source) {
        if (f.runState) f.copy(keeper, source, noRemap);
    });
    std::vector<ContentError> unexpected;
    // Only the fields in `changed` are passed on, in contrast to the new asset above, which passes
    // no set.
    content_.ReadAssetEntry(world_, *live, change.entry->entry, change.entry->file, change.entry->index, &change.changed,
                            unexpected);
    if (!change.removed.empty()) {
        // A field dropped from the file takes the value a freshly created object has. If "speed"
        // is gone from the entry, the live speed becomes the type's default, not the last value
        // written in content.
        auto defaults = type.create();
        ForEachFieldOfBoth(type, *live, *defaults, [&](const FieldInfo& f, void* target, void* source) {
            if (change.removed.count(f.name)) f.copy(target, source, noRemap);
        });
    }
    // Enabled after the new values and defaults are in, so that what it derives is built from
    // them. Run state is restored afterwards, which also overwrites anything OnEnable wrote to
    // those fields.
    live->OnEnable();
    ForEachFieldOfBoth(type, *live, *kept, [&](const FieldInfo& f, void* target, void* source) {
        if (f.runState) f.copy(target, source, noRemap);
    });
    // The live asset is already written at this point, so problems can only be logged, not undone.
    for (const ContentError& e : unexpected) log::Error("content reload: " + e.toString());
}

// Each gate runs only while the report has no problems: reading, the full check, the diff, the
// trial read. Live assets and snapshots change only after all of them have passed.
ContentReloadReport ContentReload::Reload() {
    const auto began = std::chrono::steady_clock::now();
    ContentReloadReport report;
    auto texts = std::make_shared<const ContentTexts>(Content::ReadTexts(content_.root(), report.problems));
    // Compares the texts themselves. Files saved without a difference end here, and so does
    // undoing an edit that was refused, which also clears the stored problems.
    if (report.problems.empty() && *texts == *lastGood_) {
        if (!problems_.empty()) log::Info("content reload: the content is back as the game runs it");
        problems_.clear();
        return report;
    }
    if (report.problems.empty())
        for (ContentError& e : Content::Check(content_.root(), texts)) report.problems.push_back(std::move(e));
    std::vector<AssetChange> changes;
    // Both lists stay alive to the end of the function because `changes` points into `after`.
    const AssetEntries before = readAssets(*lastGood_);
    const AssetEntries after = readAssets(*texts);
    if (report.problems.empty()) changes = diffAssets(before, after, false, report);
    world_.MakeCurrent();
    if (report.problems.empty()) tryRead(changes, report.problems);
    if (report.refused()) {
        // diffAssets may have added restart notes before a later gate failed; they describe an
        // edit that is not applied.
        report.needsRestart.clear();
        problems_ = report.problems;
        log::Error("content reload: the edit is not applied (" + std::to_string(problems_.size()) +
                   (problems_.size() == 1 ? " problem" : " problems") + "); the game keeps the last good content");
        for (const ContentError& e : problems_) log::Error("  " + e.toString());
        return report;
    }

    for (const AssetChange& c : changes) {
        apply(c);
        report.assetsChanged.push_back(c.entry->name);
    }
    world_.assets().EnableAll();  // the new assets, as loading enables them
    // Compared with sceneLive_, not lastGood_, so a template edited two reloads ago is still
    // listed while no scene has started since.
    for (const std::string& file : ChangedFiles(*sceneLive_, *texts)) {
        if (IsBuildFile(file)) report.needsRestart.push_back("build.json (scenes, layers) changes when the game starts again");
        else if (!IsAssetFile(file)) report.waitingForSceneStart.push_back(file);
    }
    {
        ContentReloadReport ignored;
        // The temporary first list may go at once, since the changes point only into `after`. Only
        // the names are used here; applyAtSceneStart works the changes out again.
        for (const AssetChange& c : diffAssets(readAssets(*sceneLive_), after, true, ignored))
            report.waitingForSceneStart.push_back(c.entry->name);
    }
    lastGood_ = texts;
    // While something waits, sceneLive_ stays back as the base for the next comparison. If a
    // template is edited and then restored before a scene starts, the list is empty, both pointers
    // meet again and the scene start has nothing to do.
    if (report.waitingForSceneStart.empty()) sceneLive_ = lastGood_;
    problems_.clear();

    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    log::Info("content reload: checked and applied in {:.0f} ms{}", ms,
              report.assetsChanged.empty() ? "" : "; changed " + Joined(report.assetsChanged));
    if (!report.waitingForSceneStart.empty())
        log::Info("content reload: at the next round's start: " + Joined(report.waitingForSceneStart));
    for (const std::string& line : report.needsRestart) log::Warning("content reload: " + line);
    return report;
}

// Runs from the content's scene-start hook. Templates come first, then scenes, then the assets
// that reload at a scene start.
void ContentReload::applyAtSceneStart() {
    if (sceneLive_ == lastGood_) return;
    // A reference into the snapshot that sceneLive_ holds, so sceneLive_ may be replaced only
    // after the last use of `before`.
    const ContentTexts& before = *sceneLive_;
    const ContentTexts& after = *lastGood_;
    const std::vector<std::string> files = ChangedFiles(before, after);
    world_.MakeCurrent();
    std::vector<std::string> done;
    std::vector<ContentError> problems;
    const AssetEntries assets = readAssets(after);

    // One added, changed or removed template file is enough to reload the templates from the whole
    // new reading.
    if (std::any_of(files.begin(), files.end(), IsTemplateFile)) {
        if (content_.ReloadTemplates(world_, after, problems)) {
            done.push_back("templates");
            // Assets that name a template are read again, to name the new one.
            for (const AssetEntry& e : assets) {
                // Built by hand rather than by diffAssets, because the entry's text may be the
                // same while the template it names is new. Only fields holding a template
                // reference are listed, and `removed` stays empty, so the other fields keep their
                // values.
                AssetChange change{TypeRegistry::instance().find(e.type), &e};
                if (!change.type) continue;
                for (auto it = e.entry.begin(); it != e.entry.end(); ++it)
                    if (it.key() != "type" && it.key() != "name" && HoldsTemplateReference(it.value()))
                        change.changed.insert(it.key());
                if (!change.changed.empty()) apply(change);
            }
        }
    }
    for (const std::string& file : files) {
        // What remains after this line is treated as a scene. A file that is gone has no text to
        // parse, so it is passed over.
        if (IsAssetFile(file) || IsTemplateFile(file) || IsBuildFile(file) || !after.count(file)) continue;
        Json scene;
        JsonParseError error;
        if (ParseJson(after.at(file), scene, error, {.ignoreComments = true})) {
            content_.ReplaceScene(file, std::move(scene));
            done.push_back(file);
        }
    }
    ContentReloadReport ignored;
    const std::vector<AssetChange> changes = diffAssets(readAssets(before), assets, true, ignored);
    // If any of these assets fails its trial read, none of them is applied; templates and scenes
    // replaced above stay replaced.
    if (tryRead(changes, problems)) {
        for (const AssetChange& c : changes) {
            apply(c);
            done.push_back(c.entry->name);
        }
        world_.assets().EnableAll();
    }
    // Moved forward even when a step reported problems, so they are logged once and the same edit
    // is not tried again at the next scene start.
    sceneLive_ = lastGood_;
    if (!done.empty()) log::Info("content reload: the new round starts with " + Joined(done));
    for (const ContentError& e : problems) log::Error("content reload at the round's start: " + e.toString());
}

}  // namespace sk
