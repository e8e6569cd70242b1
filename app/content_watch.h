#pragma once
// skyknock --watch: content files saved while the game runs are checked and applied (see
// engine/core/content_reload.h); while an edit is refused, its problems stay on screen, with
// file and JSON pointer, until the content is good again.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/content_reload.h"
#include "engine/core/content_watcher.h"
#include "engine/core/ref.h"

namespace sk {
class Content;
class GameObject;
class World;
}  // namespace sk

namespace skyknock {

class ContentWatch {
public:
    ContentWatch(sk::World& world, sk::Content& content);
    // False when the content folder cannot be watched; error() says why.
    bool ok() const { return watcher_.ok(); }
    const std::string& error() const { return watcher_.error(); }

    // Once a frame: applies what was saved since the last frame.
    void Poll();
    // The problems on screen now (empty when none is shown).
    std::string shownText() const;

private:
    void show(const std::vector<sk::ContentError>& problems);

    sk::World& world_;
    sk::ContentWatcher watcher_;
    sk::ContentReload reload_;
    sk::Ref<sk::GameObject> panel_;
};

}  // namespace skyknock
