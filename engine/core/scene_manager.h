#pragma once
// Scenes by build index (content/build.json). A load replaces all loaded scenes (Single) or
// adds to them (Additive); LoadScene finishes at the start of the next frame (or at once
// outside a frame), LoadSceneAsync a frame later, reporting through its operation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"

namespace sk {

class World;
class GameObject;

class Scene {
public:
    int buildIndex = -1;
    std::string name;
    std::string path;
    bool isLoaded = false;
    int handle = 0;
};

enum class LoadSceneMode { Single, Additive };

struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    CallbackList<AsyncOperation*> completed;
};

// Builds a scene's objects; the content loader provides it.
class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;
    virtual int sceneCount() const = 0;
    virtual std::string scenePath(int buildIndex) const = 0;
    // Creates the scene's objects without waking them; false (with an error logged) on failure.
    virtual bool Build(World& world, Scene& scene) = 0;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();
    void setBuilder(SceneBuilder* builder) { builder_ = builder; }

    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Inside a frame, the unload happens at the start of the next one.
    void UnloadScene(int buildIndex);
    // Quitting: every scene goes at once, the one of objects kept across loads too, with the
    // hooks a scene load runs; pending loads are dropped. Between frames only.
    void CloseAll();

    Scene* activeScene() const { return active_; }
    Scene* dontDestroyOnLoadScene() const { return persistent_.get(); }
    std::vector<Scene*> loadedScenes() const;
    int sceneCountInBuild() const { return builder_ ? builder_->sceneCount() : 0; }
    // A scene made in code (tests, tools); becomes the active scene if none is.
    Scene* CreateScene(std::string name);

private:
    friend class World;
    // Called by the world at the start of each frame.
    void ProcessPending();
    bool inFrame_ = false;

    struct Pending {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        uint64_t readyFrame;
        bool unload = false;
    };
    void performLoad(int buildIndex, LoadSceneMode mode);
    void unloadNow(int buildIndex);
    World& world_;
    SceneBuilder* builder_ = nullptr;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<Pending> pending_;
    int nextHandle_ = 1;
};

}  // namespace sk
