// The content check for the names the hosts' code uses: each must still be in the content.
#include "game/host/content_names.h"

#include <string>
#include <string_view>

#include "engine/core/content_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/economy/unlocked_items_scriptable.h"
#include "game/match/knockout_data.h"
#include "game/match/round_end_panel.h"

namespace host {
namespace {

constexpr const char* kWhere = "the code of the game's hosts (game/host/content_names.h)";

// An object of the scenes by its path from a root object, shown or hidden.
bool SceneHas(sk::World& world, std::string_view path) {
    // Without a slash, `slash` is npos and `root` is the whole path, so the root object alone is
    // enough. "Canvas/StartPrompt" gives the root "Canvas" and then looks for "StartPrompt" below
    // it.
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (const auto& o : world.objects()) {
        if (!o || o->transform()->parent() || o->name() != root) continue;
        // A root without the child does not end the search, since another root may carry the same
        // name.
        if (slash == std::string_view::npos || o->transform()->Find(path.substr(slash + 1))) return true;
    }
    return false;
}

// Depth first through the object and its children, stopping at the first match.
bool Tagged(const sk::GameObject& o, std::string_view tag) {
    if (o.tag() == tag) return true;
    for (const sk::Transform* child : o.transform()->children())
        if (Tagged(*child->gameObject(), tag)) return true;
    return false;
}

bool SomethingTagged(sk::World& world, std::string_view tag) {
    for (const auto& o : world.objects())
        if (o && o->tag() == tag) return true;
    // Templates are searched as well because a tag may be carried only by objects made from them
    // during play, with none in the scenes at the time of the check.
    for (const auto& [path, root] : world.assets().templates())
        if (root && Tagged(*root, tag)) return true;
    return false;
}

void checkNames(sk::World& world, sk::ContentReport& report) {
    // Held to these names is the game's content: the one whose scenes end rounds. A test's few
    // assets and objects are not the game.
    if (!world.FindObjectOfType<game::RoundEndPanel>(true)) return;
    // Reports and carries on, so one run names each missing entry instead of stopping at the
    // first.
    auto missing = [&](const std::string& file, const std::string& what) {
        report.Error(file, "", what + " is used by " + kWhere + " but the content has none by that name");
    };
// The identifier itself is the asset's name: the entry X(Coins, game::IntValue) becomes
// Find<game::IntValue>("Coins"). An asset has to match in type as well as in name to pass.
#define SK_HOST_CHECK_ASSET(id, type) \
    if (!world.assets().Find<type>(#id)) missing("assets", "asset \"" #id "\" (" #type ")");
    // Each list is expanded with its own checking macro, so a name added to the header is checked
    // without a change here. A template entry with an empty path needs only the template; with a
    // path, the object inside it must be found too.
    SK_HOST_ASSET_NAMES(SK_HOST_CHECK_ASSET)
#undef SK_HOST_CHECK_ASSET
#define SK_HOST_CHECK_OBJECT(id, path) \
    if (!SceneHas(world, path)) missing("scenes", std::string("object \"") + path + "\"");
    SK_HOST_OBJECT_NAMES(SK_HOST_CHECK_OBJECT)
#undef SK_HOST_CHECK_OBJECT
#define SK_HOST_CHECK_TAG(id, tag) \
    if (!SomethingTagged(world, tag)) missing("scenes", std::string("tag \"") + tag + "\"");
    SK_HOST_TAG_NAMES(SK_HOST_CHECK_TAG)
#undef SK_HOST_CHECK_TAG
#define SK_HOST_CHECK_TEMPLATE(id, file, path)                                                      \
    if (const sk::GameObject* root = world.assets().FindTemplate(file); !root)                      \
        missing("templates", std::string("template \"") + file + "\"");                            \
    else if (std::string_view(path).size() && !root->transform()->Find(path))                       \
        missing(std::string("templates/") + file + ".json", std::string("object \"") + path + "\" in template \"" + file + "\"");
    SK_HOST_TEMPLATE_NAMES(SK_HOST_CHECK_TEMPLATE)
#undef SK_HOST_CHECK_TEMPLATE
}

// The constant exists for its initializer, which registers the check before main code asks for it.
// Nothing reads the value, hence the attribute.
[[maybe_unused]] const bool kHostNamesChecked = sk::RegisterContentCheck("host names", &checkNames);

}  // namespace
}  // namespace host
