/*
 * Keeps the list of open scenes and decides when each load or unload takes place. A synchronous
 * request made outside a running frame is carried out at once; one made during a frame, and every
 * asynchronous load, waits in pending_ with the frame number at which it falls due. ProcessPending
 * has to be called for those to happen, and it ends in the same performLoad and unloadNow as the
 * immediate path. Scenes in scenes_ are passed to World::DestroyScenes before their Scene records
 * are freed.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sk {

// The persistent scene stays out of scenes_, so single loads, unloads and loadedScenes() pass it
// by; only CloseAll closes it.
SceneManager::SceneManager(World& world) : world_(world), persistent_(std::make_unique<Scene>()) {
    persistent_->name = "DontDestroyOnLoad";
    persistent_->isLoaded = true;
    persistent_->handle = nextHandle_++;
}

SceneManager::~SceneManager() = default;

Scene* SceneManager::CreateScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->name = std::move(name);
    s->isLoaded = true;
    s->handle = nextHandle_++;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    if (!active_) active_ = raw;
    return raw;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->isLoaded) out.push_back(s.get());
    return out;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (!inFrame_) {
        performLoad(buildIndex, mode);
        return;
    }
    pending_.push_back({buildIndex, mode, nullptr, world_.clock().frameCount + 1});
}

// Asked for in frame 10, the load falls due in frame 11; asked for between frames, it is due at
// the next ProcessPending, even if the count is still 10.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // Never finished in the frame (or the call) that asked for it.
    pending_.push_back({buildIndex, mode, op, world_.clock().frameCount + (inFrame_ ? 1u : 0u)});
    return op;
}

void SceneManager::ProcessPending() {
    const uint64_t frame = world_.clock().frameCount;
    // Due requests are moved out before any runs, because a completion callback may queue another
    // load and so change pending_.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->readyFrame <= frame) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            if (it->op) it->op->progress = 0.5f;
            ++it;
        }
    }
    for (auto& p : due) {
        if (p.unload) {
            unloadNow(p.buildIndex);
            continue;
        }
        performLoad(p.buildIndex, p.mode);
        if (p.op) {
            p.op->progress = 1;
            p.op->isDone = true;
            p.op->completed.Invoke(p.op.get());
        }
    }
}

void SceneManager::CloseAll() {
    // Dropped loads never complete: their isDone stays unset and completed is not invoked.
    pending_.clear();
    std::vector<std::unique_ptr<Scene>> old;
    old.swap(scenes_);
    active_ = nullptr;
    std::vector<const Scene*> closing;
    for (auto& o : old) closing.push_back(o.get());
    if (persistent_) closing.push_back(persistent_.get());
    world_.DestroyScenes(closing);
}

void SceneManager::UnloadScene(int buildIndex) {
    if (inFrame_) {
        // Like a load: objects of the running frame are never freed under its feet.
        pending_.push_back({buildIndex, LoadSceneMode::Additive, nullptr, world_.clock().frameCount + 1, true});
        return;
    }
    unloadNow(buildIndex);
}

void SceneManager::unloadNow(int buildIndex) {
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if ((*it)->buildIndex == buildIndex && (*it)->isLoaded) {
            // The scene is still listed, and still active if it was, while its objects are
            // destroyed; the first remaining scene takes over afterwards.
            world_.DestroyScenes({it->get()});
            if (active_ == it->get()) active_ = nullptr;
            scenes_.erase(it);
            if (!active_ && !scenes_.empty()) active_ = scenes_.front().get();
            return;
        }
}

void SceneManager::performLoad(int buildIndex, LoadSceneMode mode) {
    if (!builder_ || buildIndex < 0 || buildIndex >= builder_->sceneCount()) {
        log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    auto s = std::make_unique<Scene>();
    s->buildIndex = buildIndex;
    s->path = builder_->scenePath(buildIndex);
    s->handle = nextHandle_++;
    Scene* raw = s.get();
    if (mode == LoadSceneMode::Single) {
        // The new scene is active first, so objects made while the old ones are torn down
        // (in OnDestroy, say) land in a scene that stays.
        std::vector<std::unique_ptr<Scene>> old;
        old.swap(scenes_);
        scenes_.push_back(std::move(s));
        active_ = raw;
        std::vector<const Scene*> closing;
        for (auto& o : old) closing.push_back(o.get());
        world_.DestroyScenes(closing);
    } else {
        scenes_.push_back(std::move(s));
        if (!active_) active_ = raw;
    }
    // Lives until the function returns, so isLoaded is already true when the batch ends.
    World::WakeBatch batch(world_);
    if (!builder_->Build(world_, *raw)) log::Error("LoadScene: scene " + raw->path + " failed to build");
    raw->isLoaded = true;
}

}  // namespace sk
