/*
 * Turns a path written in content into the real file it names, or refuses it with a reason. The
 * path's text is judged first; then root and target are both made canonical, so the last
 * comparison is between two paths without symlinks.
 */
#include "engine/core/content_path.h"

#include <algorithm>
#include <system_error>

namespace sk {

bool IsPathBelow(const std::filesystem::path& relative) {
    if (relative.empty() || relative.has_root_path()) return false;
    // Any ".." part refuses the path, so "icons/../a.png" fails too, although it would end inside
    // the folder.
    return std::none_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

std::optional<std::filesystem::path> ResolveContentPath(const std::filesystem::path& root,
                                                        const std::filesystem::path& relative, std::string* why) {
    namespace fs = std::filesystem;
    const auto fail = [&](std::string reason) -> std::optional<fs::path> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (!IsPathBelow(relative)) return fail("must be a relative path inside the content folder");
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return fail("the content folder " + root.string() + " cannot be found: " + ec.message());
    // canonical needs the file to exist, so a missing one is caught here too.
    const fs::path full = fs::canonical(base / relative, ec);
    if (ec) return fail(ec == std::errc::no_such_file_or_directory ? "does not exist" : ec.message());
    // Component by component, so "/content-other" is not taken for inside "/content".
    if (std::mismatch(base.begin(), base.end(), full.begin(), full.end()).first != base.end())
        return fail("leads outside the content folder (to " + full.string() + ")");
    return full;
}

}  // namespace sk
