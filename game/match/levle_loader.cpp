/*
 * Chooses one arena template and places it at the origin when the loader wakes. Awake picks the
 * mode, the mode settles an index from the player's level, the stored cycle counter or the fixed
 * minimum, and place checks that index and instantiates the template. The modes share
 * circleLevelValue, so what one load writes there steers a later one. Separately, a content check
 * registered at static initialisation reports level and roster data that could not fill a round.
 */
#include "game/match/levle_loader.h"

#include <functional>
#include <set>

#include "engine/core/content_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "game/core/counters.h"
#include "engine/core/world.h"
#include "game/match/enemy_spawner.h"
#include "game/core/value_assets.h"
#include "game/match/knockout_data.h"

namespace game {

SK_REFLECT(LevleLoader) {
    SK_FIELDS(LevelTemplates, playerLevel, circleLevelValue, manualLevelLoad, repeatMinMax, minLevelToRepeat,
              maxLevelToRepeat, loopStartLevel);
    SK_METHODS(LoadLevelsHardCore, RepeatTheseLevels, LoadMinLevel, OnLevelSuccessful, LoadThisLevel);
}

namespace {

std::string sceneFile(const LevleLoader& loader) {
    const sk::Scene* scene = loader.gameObject()->scene();
    return scene && !scene->path.empty() ? scene->path : "scenes";
}

int countSpawnPoints(const sk::GameObject& root) {
    int n = root.CompareTag(kSpawnPointTag) ? 1 : 0;
    for (const sk::Transform* child : root.transform()->children()) n += countSpawnPoints(*child->gameObject());
    return n;
}

// Every level a loader can place needs somewhere for the player and a round of opponents.
void checkLevels(sk::World& world, sk::ContentReport& report) {
    // The largest round among all spawners sets the requirement, because templates are not tied to
    // a particular spawner. With no roster found it stays 0 and one spawn point is enough.
    int roundSize = 0;
    for (EnemySpawner* spawner : world.FindObjectsOfType<EnemySpawner>(true))
        if (spawner->knockOut) roundSize = std::max(roundSize, spawner->knockOut->roundEnemiesNumber);
    // Loaders may share templates; the set keeps a shared one from being reported twice.
    std::set<const sk::GameObject*> checked;
    for (LevleLoader* loader : world.FindObjectsOfType<LevleLoader>(true)) {
        if (loader->LevelTemplates.empty())
            report.Error(sceneFile(*loader), loader->gameObject()->name(), "LevleLoader has no level templates");
        for (size_t i = 0; i < loader->LevelTemplates.size(); ++i) {
            const sk::GameObject* level = loader->LevelTemplates[i].get();
            if (!level || !checked.insert(level).second) continue;
            const int points = countSpawnPoints(*level);
            // For a round of 3, a template needs 1 + 3 = 4 points. Zero points gets its own
            // message, as the likely cause is missing tags.
            if (points == 0)
                report.ErrorInTemplate(*level, "level template \"" + level->name() + "\" has no spawn points (objects tagged \"" +
                                                   kSpawnPointTag + "\")");
            else if (points < 1 + roundSize)
                report.ErrorInTemplate(*level, "level template \"" + level->name() + "\" has " + std::to_string(points) +
                                                   " spawn points; the player and a round of " + std::to_string(roundSize) +
                                                   " opponents need " + std::to_string(1 + roundSize));
        }
        // An empty template list fails here too, since 0 >= 0, and so yields two errors for the
        // loader.
        if (loader->loopStartLevel < 0 || loader->loopStartLevel >= static_cast<int32_t>(loader->LevelTemplates.size()))
            report.Error(sceneFile(*loader), loader->gameObject()->name(),
                         "LevleLoader's loopStartLevel " + std::to_string(loader->loopStartLevel) + " is not one of its " +
                             std::to_string(loader->LevelTemplates.size()) + " levels");
    }
    for (KnockoutData* roster : world.assets().FindAll<KnockoutData>()) {
        // An unset count is read as 0, which any number of materials satisfies.
        const int n = roster->numberOfEnemiesInArena ? roster->numberOfEnemiesInArena->Value : 0;
        if (static_cast<int>(roster->availableMaterials.size()) < n)
            report.Error(*roster, "KnockoutData \"" + roster->name() + "\" has " +
                                      std::to_string(roster->availableMaterials.size()) + " materials for " +
                                      std::to_string(n) + " roster entries; every entry needs a colour of its own");
    }
}

// Initialising this constant is what registers the check; its value is not read here.
[[maybe_unused]] const bool kLevelsChecked = sk::RegisterContentCheck("levels", &checkLevels);

}  // namespace

void LevleLoader::Awake() {
    // repeatMinMax matters only when manualLevelLoad is on.
    if (!manualLevelLoad) LoadLevelsHardCore();
    else if (repeatMinMax) RepeatTheseLevels();
    else LoadMinLevel();
}

void LevleLoader::place(int32_t index) {
    // On refusal placed_ and placedIndex_ keep their earlier values, so the index is still -1 if
    // nothing was placed before.
    if (index < 0 || index >= static_cast<int32_t>(LevelTemplates.size()) || !LevelTemplates[index]) {
        sk::log::Error("LevleLoader: there is no level {} among its {} level templates", index, LevelTemplates.size());
        return;
    }
    placed_ = world().Instantiate(LevelTemplates[index].get(), {0, 0, 0}, sk::Quaternion(1, 0, 0, 0));
    placedIndex_ = index;
    sk::log::Info("Level {} placed: {} (player level {}, cycle index {})", index, placed_->name(), playerLevel.Value(),
                  circleLevelValue.Value());
}

void LevleLoader::LoadLevelsHardCore() {
    const int32_t count = static_cast<int32_t>(LevelTemplates.size());
    const int32_t p = playerLevel.Value();
    const int32_t c = circleLevelValue.Value();
    int32_t index = p;
    // With five templates and loopStartLevel 2, player levels 0 to 3 are used directly as the
    // index. From 4 on the counter decides: 2 to 4 stand, while 0 or 5 is reset to 2 and stored.
    if (p >= count - 1) {
        if (c > count - 1 || c < loopStartLevel) circleLevelValue.Value(loopStartLevel);
        index = circleLevelValue.Value();
    }
    place(index);
}

void LevleLoader::RepeatTheseLevels() {
    circleLevelValue.Value(SaturatingAdd(circleLevelValue.Value(), 1));
    // The counter is advanced before placing: with a range of 2 to 4, a stored 3 places 4, and a
    // stored 4 becomes 5 and wraps to 2.
    if (circleLevelValue.Value() > maxLevelToRepeat) circleLevelValue.Value(minLevelToRepeat);
    place(circleLevelValue.Value());
}

void LevleLoader::LoadMinLevel() { place(minLevelToRepeat); }

void LevleLoader::OnLevelSuccessful() {
    // In this mode RepeatTheseLevels wraps the counter by its own range.
    if (repeatMinMax && manualLevelLoad) return;
    // This only wraps the counter and does not advance it: with five templates 4 stays and 5
    // becomes loopStartLevel.
    if (circleLevelValue.Value() > static_cast<int32_t>(LevelTemplates.size()) - 1)
        circleLevelValue.Value(loopStartLevel);
}

void LevleLoader::LoadThisLevel(int32_t levelNumber) {
    if (levelNumber >= 0 && levelNumber < static_cast<int32_t>(LevelTemplates.size())) place(levelNumber);
    else sk::log::Info("Exceeded level number");
    circleLevelValue.Value(SaturatingAdd(circleLevelValue.Value(), 1));
}

}  // namespace game
