#pragma once
// Every content name the hosts' code uses (data assets, objects of the scenes, tags, paths
// inside templates), listed once. `--check-content` fails naming any of them the content no
// longer has (content_names.cpp), so a renamed asset is caught before a run reads it as
// missing.
//
// Each list is an X-macro: X(Identifier, "name", ...). The identifiers become constants
// (host::names::kCoins), the lists feed the check.

// Data assets: identifier, asset type. (The round's end and knock-outs are heard through the
// referee's and the fighter's own references: RoundWatcher.)
#define SK_HOST_ASSET_NAMES(X)                         \
    X(OnGameWonKnockoutVictory, game::GameEvent)       \
    X(OnPopupRequested, game::GameEvent)               \
    X(OnSaveRequested, game::GameEvent)                \
    X(OnGameStarted, game::GameEvent)                  \
    X(GameStarted, game::BoolValue)                    \
    X(GameOver, game::BoolValue)                       \
    X(Onboarding, game::IntValue)                      \
    X(Coins, game::IntValue)                           \
    X(PlayerLevel, game::IntValue)                     \
    X(DamageLevel, game::IntValue)                     \
    X(HealthLevel, game::IntValue)                     \
    X(MoneyLevel, game::IntValue)                      \
    X(CareerKills, game::IntValue)                     \
    X(RoundKills, game::IntValue)                      \
    X(SelectedColor, game::IntValue)                   \
    X(SelectedHeadgear, game::IntValue)                \
    X(UnlockedItems, game::UnlockedItemsScriptable)    \
    X(Knockout, game::KnockoutData)

// Objects of the scenes, by path from a root object.
#define SK_HOST_OBJECT_NAMES(X)                          \
    X(GameCanvas, "Canvas")                              \
    X(StartPrompt, "Canvas/StartPrompt")                 \
    X(BoardView, "Canvas/Board")                         \
    X(SettingsPanel, "Canvas/Settings")                  \
    X(PauseMenu, "Canvas/Pause")                         \
    X(CoinsPill, "Canvas/TopBar/CoinsPill/Amount")       \
    X(ConsentScreen, "ConsentScreen")                    \
    X(KnockoutBoard, "KnockoutBoard")

// Tags objects carry.
#define SK_HOST_TAG_NAMES(X)   \
    X(PlayerTag, "Player")     \
    X(ObstacleTag, "Obstacles")

// Templates, and paths inside them: identifier, template, path ("" for the template itself).
#define SK_HOST_TEMPLATE_NAMES(X)                             \
    X(IconStudio, "shop/IconStudio", "")                      \
    X(StudioModels, "shop/IconStudio", "Models")              \
    X(FighterTemplate, "fighters/Fighter", "")                \
    X(FighterChest, "fighters/Fighter", "Pelvis/Chest")       \
    X(OpponentTemplate, "ai/Opponent", "")                    \
    X(FirstArena, "arenas/Arena01", "")                       \
    X(BulletTemplate, "bullets/Bullet", "")

namespace host::names {

#define SK_HOST_NAME_ASSET(id, type) inline constexpr const char* k##id = #id;
#define SK_HOST_NAME_PATH(id, path) inline constexpr const char* k##id = path;
#define SK_HOST_NAME_TEMPLATE(id, file, path) \
    inline constexpr const char* k##id = path[0] ? path : file;
SK_HOST_ASSET_NAMES(SK_HOST_NAME_ASSET)
SK_HOST_OBJECT_NAMES(SK_HOST_NAME_PATH)
SK_HOST_TAG_NAMES(SK_HOST_NAME_PATH)
SK_HOST_TEMPLATE_NAMES(SK_HOST_NAME_TEMPLATE)
#undef SK_HOST_NAME_ASSET
#undef SK_HOST_NAME_PATH
#undef SK_HOST_NAME_TEMPLATE

}  // namespace host::names
