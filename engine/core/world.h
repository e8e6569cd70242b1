#pragma once
// The running game: scene objects, their components and the frame loop that calls them.
// Frame order (the same with and without a window):
//   pending scene loads finish; Start for components that have not started; fixed steps
//   (FixedUpdate, then each system's fixed step in SystemOrder: physics and its contact
//   callbacks, then navigation);
//   Update; due routines; LateUpdate; each system's frame end (rendering); end-of-frame
//   destruction.
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/asset_store.h"
#include "engine/core/clock.h"
#include "engine/core/drawn_poses.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"

namespace sk {

namespace internal {
struct WorldAccess;
}

class SceneManager;
class Preferences;

// Where a system runs within each phase of the frame (BeginFrame, FixedStep, EndFrame), lowest
// first, whichever system was installed first: physics steps the bodies before navigation moves
// its agents; input takes this frame's touches before the UI; the UI lays itself out before the
// renderer draws it. Outside services (haptics, browser, prompts) come last: they only keep state.
// Recorder: after everything a step moves (the knock-out replay keeps its poses there).
enum class SystemOrder : int {
    Physics = 100,
    Navigation = 200,
    Input = 300,
    UI = 400,
    Renderer = 500,
    Services = 600,
    Recorder = 700
};

// An engine service plugged into the frame loop (physics, navigation, rendering, input).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual SystemOrder order() const = 0;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void EndFrame() {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that components of the running game see through Time, Random and lookups.
    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    // Runs one frame of dt seconds of real time.
    void Step(float dt);
    // Runs frames of a fixed length; used by headless runs and tests.
    void RunFrames(int frames, float dt = 1.0f / 60.0f);
    void RunSeconds(float seconds, float dt = 1.0f / 60.0f);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RandomGenerator& random() { return random_; }
    LayerTable& layers() { return layers_; }
    AssetStore& assets() { return *assets_; }
    SceneManager& scenes() { return *scenes_; }
    DrawnPoses& drawnPoses() { return drawnPoses_; }
    Preferences* preferences() const { return preferences_; }
    void setPreferences(Preferences* p) { preferences_ = p; }

    // Scene objects.
    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    void Destroy(Object* object, float delay = 0);
    void DontDestroyOnLoad(GameObject* object);
    // Copies a live object or a template with its hierarchy; references inside the copied
    // hierarchy point into the copy. The copy wakes at once.
    GameObject* Instantiate(const GameObject* source, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject* source, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // Copies the source's settings, components and children onto an existing object (a template
    // that places another template: the content loader fills the placed object this way).
    void FillFromTemplate(GameObject* into, const GameObject* source);
    template <class T> T* Instantiate(const T* sourceComponent, const Vector3& position,
                                      const Quaternion& rotation, Transform* parent = nullptr) {
        GameObject* copy = Instantiate(sourceComponent->gameObject(), position, rotation, parent);
        return copy ? copy->GetComponent<T>() : nullptr;
    }

    // Lookups over loaded scenes; by default only objects active in their hierarchy.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : componentsCastingTo<T>())
            if (usable(c, includeInactive)) return ComponentCast<T>(c);
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : componentsCastingTo<T>())
            if (usable(c, includeInactive)) out.push_back(ComponentCast<T>(c));
        return out;
    }
    size_t objectCount() const;
    // Grows whenever a scene component is added or freed: what was found by walking objects'
    // components holds while it stays the same.
    uint64_t componentsVersion() const { return componentsVersion_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Systems (physics, navigation, rendering, input); the world owns them and runs them in
    // their SystemOrder, systems of one order in the order added.
    template <class T> T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systemsByType_[typeid(T)] = raw;
        insertSystem(std::move(system));
        return raw;
    }
    template <class T> T* GetSystem() const {
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Routines (see Component::StartRoutine).
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    size_t routineCount() const;

    // While held, new objects and components do not wake; releasing wakes them in order.
    class WakeBatch {
    public:
        explicit WakeBatch(World& w);
        ~WakeBatch();
        WakeBatch(const WakeBatch&) = delete;

    private:
        World& world_;
    };
    std::vector<GameObject*> objectsInScene(const Scene* scene) const;

private:
    // Engine plumbing, for the classes below and (through world_internal.h) the content
    // loader and engine tests; game code never calls it.
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend struct internal::WorldAccess;
    GameObject* createObject(std::string name, Scene* scene);  // scene null: a template part
    void onComponentAttached(Component* c);
    void onEnabledChanged(Component* c);
    void onActiveChanged(GameObject* o, bool wasActiveInHierarchy);
    void onParentChanged(GameObject* o, bool wasActiveInHierarchy);
    // Objects built under the current batch will never wake (the content checker builds
    // scenes only to validate them).
    void discardPendingWake() { pendingWake_.clear(); }
    void moveToScene(GameObject* root, Scene* scene);
    // Frees scenes' objects at once (scene loads, quitting, between frames). Every object of
    // them is asked to go (OnDestroyRequested) before any of them goes, so a last act there still
    // reaches the others.
    void DestroyScenes(const std::vector<const Scene*>& scenes);
    // Frees what was destroyed this frame; the frame loop calls it at the end of each frame.
    void processDestroyQueue();

    struct RoutineEntry {
        RoutineId id;
        Component* owner;
        Ref<Component> ownerRef;
        // The component whose member coroutine it is, when that is not the owner.
        const Component* member = nullptr;
        std::weak_ptr<void> memberAlive;
        Routine::Handle handle;  // empty while the routine runs
        bool ended = false;      // stopped or finished; dropped from the list after the resume pass
    };
    bool usable(const Component* c, bool includeInactive) const;
    void insertSystem(std::unique_ptr<EngineSystem> system);
    // A copy to run, so a system installed from inside a phase neither breaks nor joins it.
    std::vector<EngineSystem*> systemsToRun() const;
    GameObject* copyHierarchy(const GameObject* source, Scene* scene, GameObject* into,
                              std::vector<GameObject*>& copies);
    void awaken(Component* c);
    void enable(Component* c);
    void disable(Component* c);
    void flushStarts();
    void runFixedSteps();
    void resumeRoutines();
    void runRoutine(RoutineId id, Routine::Handle h);
    RoutineEntry* findRoutine(RoutineId id);
    void endRoutine(RoutineEntry& e);
    // Ends the routines started on `c` and those that are its member coroutines.
    void endRoutinesTiedTo(const Component* c);
    void dropEndedRoutines();
    void requestDestroy(GameObject* o);
    void destroyNow(GameObject* o);
    void destroyComponentNow(Component* c);
    void collectSubtree(GameObject* o, std::vector<GameObject*>& out) const;
    void wakeAll(const std::vector<GameObject*>& objects);
    void compact();
    void freeDead();

    Clock clock_;
    DrawnPoses drawnPoses_;
    RandomGenerator random_;
    LayerTable layers_;
    std::unique_ptr<AssetStore> assets_;
    std::unique_ptr<SceneManager> scenes_;
    Preferences* preferences_ = nullptr;

    // Transforms' change stamps count within their own world: one world's moves never make
    // another's systems walk their bodies again.
    // Declared before the objects, whose transforms may still move while they go.
    uint64_t transformStamp_ = 0;         // of the latest change of any transform
    uint64_t watchedTransformStamp_ = 0;  // of the latest change of a watched one
    std::vector<std::unique_ptr<GameObject>> objects_;      // every live scene object, by creation
    std::vector<std::unique_ptr<GameObject>> prototypes_;   // template parts, never awake
    std::vector<Component*> components_;                    // every scene component, by creation
    uint64_t componentsVersion_ = 1;                        // counts changes of components_
    // The components of components_ that are a given type, in the same order, as of a version:
    // lookups by type run every frame (a gun pointer's nearest gun), the list changes far less.
    struct TypeListing {
        uint64_t version = 0;
        std::vector<Component*> list;
    };
    mutable std::unordered_map<std::type_index, TypeListing> listings_;
    template <class T> const std::vector<Component*>& componentsCastingTo() const {
        TypeListing& listing = listings_[std::type_index(typeid(T))];
        if (listing.version != componentsVersion_) {
            listing.list.clear();
            for (Component* c : components_)
                if (ComponentCast<T>(c)) listing.list.push_back(c);
            listing.version = componentsVersion_;
        }
        return listing.list;
    }
    // The ones whose type overrides Update, LateUpdate or FixedUpdate, in the same order.
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;  // the list stays sorted by id
    uint64_t routineFrame_ = 0;    // frames begun: a wait made between frames ends in the next one
    bool resumingRoutines_ = false;
    std::vector<Ref<Object>> destroyQueue_;
    struct DelayedDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
    std::vector<GameObject*> pendingWake_;
    int wakeBatchDepth_ = 0;
    bool needsCompaction_ = false;
    bool hasDead_ = false;  // destroyed this frame, still listed
    std::vector<std::unique_ptr<Component>> deadComponents_;
    double fixedAccumulator_ = 0;
};

// Shortcuts to the current world's clock and random generator, as components use them.
namespace Time {
inline float time() { return static_cast<float>(World::Current().clock().time); }
inline float deltaTime() { return World::Current().clock().deltaTime; }
inline float fixedDeltaTime() { return World::Current().clock().fixedDeltaTime; }
inline uint64_t frameCount() { return World::Current().clock().frameCount; }
}  // namespace Time

namespace Random {
inline float Value() { return World::Current().random().Value(); }
inline float Range(float min, float max) { return World::Current().random().Range(min, max); }
inline int Range(int min, int max) { return World::Current().random().Range(min, max); }
inline Vector2 InsideUnitCircle() { return World::Current().random().InsideUnitCircle(); }
}  // namespace Random

}  // namespace sk
