/*
 * Once a frame, drains the file watcher and, if anything was saved, reloads the content and turns
 * the resulting problem list into an on-screen panel. The panel is built on the first refusal,
 * rewritten on later ones and destroyed once a reload reports no problems. A weak spot for edits
 * is its lifetime: it is held by a reference that is looked up afresh at each use.
 */
#include "app/content_watch.h"

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace skyknock {

namespace {
// Enough to find the first few; the log has every one.
constexpr size_t kProblemsShown = 6;
}  // namespace

ContentWatch::ContentWatch(sk::World& world, sk::Content& content)
    : world_(world), watcher_(content.root()), reload_(world, content) {
    if (watcher_.ok())
        sk::log::Info("watching " + content.root().string() + " (" + std::to_string(watcher_.watchedFolders()) +
                      " folders): saved content is applied while the game runs");
}

void ContentWatch::Poll() {
    // Several files saved between two frames lead to one reload. With no change the panel is left
    // as it is, so a refusal stays up until a later save.
    if (watcher_.TakeChanges().empty()) return;
    reload_.Reload();
    // Called with an empty list too, since that is what removes the panel.
    show(reload_.problems());
}

void ContentWatch::show(const std::vector<sk::ContentError>& problems) {
    if (problems.empty()) {
        if (sk::GameObject* panel = panel_.get()) world_.Destroy(panel);
        panel_ = nullptr;
        return;
    }
    std::string message = "Content not applied: the game runs on the last good content";
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) message += "\n" + problems[i].toString();
    // With 9 problems, 6 are listed and this line says 3 more.
    if (problems.size() > kProblemsShown)
        message += "\n... and " + std::to_string(problems.size() - kProblemsShown) + " more in the log";
    if (sk::GameObject* panel = panel_.get()) {
        if (auto* text = panel->GetComponentInChildren<sk::Text>()) text->text = message;
        return;
    }
    sk::World::WakeBatch batch(world_);
    sk::GameObject* root = world_.CreateGameObject("ContentProblems");
    root->AddComponent<sk::Canvas>()->sortingOrder = 210;  // over the screens and the not-saving line
    root->AddComponent<sk::RectTransform>();
    sk::GameObject* box = world_.CreateGameObject("Box", root->transform());
    auto* rect = box->AddComponent<sk::RectTransform>();
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 0});
    rect->setAnchoredPosition({0, 260});
    // The anchors span the full width but meet at the bottom edge, so 40 comes off the parent's
    // width while 480 is the height itself.
    rect->setSizeDelta({-40, 480});
    auto* back = box->AddComponent<sk::Image>();
    back->color = {0.08f, 0.08f, 0.1f, 0.9f};
    back->raycastTarget = false;  // never in the way of a touch
    sk::GameObject* label = world_.CreateGameObject("Text", box->transform());
    auto* labelRect = label->AddComponent<sk::RectTransform>();
    labelRect->setAnchorMin({0, 0});
    labelRect->setAnchorMax({1, 1});
    labelRect->setSizeDelta({-40, -30});
    auto* text = label->AddComponent<sk::Text>();
    text->text = message;
    text->fontSize = 26;
    text->alignment = sk::TextAnchor::UpperLeft;
    text->color = {1.0f, 0.78f, 0.45f, 1.0f};
    // A scene change must not take the panel away, as Poll would not show it again before the next
    // save.
    world_.DontDestroyOnLoad(root);
    panel_ = root;
}

std::string ContentWatch::shownText() const {
    const sk::GameObject* panel = panel_.get();
    const auto* text = panel ? panel->GetComponentInChildren<sk::Text>() : nullptr;
    return text ? text->text : std::string();
}

}  // namespace skyknock
