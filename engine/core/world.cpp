/*
 * Runs a set of scene objects and their components: wakes and starts them, calls their hooks every
 * frame, resumes their coroutines and frees them. Step drives a frame. Attaching a component lists
 * it and may awaken it, enabling it queues it for Start, and flushStarts later makes that call.
 * Removal is staged as well: Destroy marks and queues, processDestroyQueue runs the hooks,
 * freeDead nulls the list slots and releases memory, and compact closes the gaps. Hooks may add
 * objects, components or routines while a list is being walked, so the walks go by index and
 * erasing waits until a pass is over.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "engine/core/fatal.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_manager.h"

namespace sk {

namespace {
// Null when no world exists, otherwise equal to the last entry of recentWorlds(); MakeCurrent and
// the destructor keep the two in step.
World* current = nullptr;
// Live worlds, the most recently made current last: when the current one goes, the one
// before it takes over, and a destroyed world is never current.
std::vector<World*>& recentWorlds() {
    // Built on the first call, inside the first World's constructor, so it is destroyed after even
    // a World with static storage.
    static std::vector<World*> worlds;
    return worlds;
}
}  // namespace

// Rethrows the active exception to sort it by type, then swallows it. The coroutine goes on to its
// final suspend point, and the exception does not leave resume() and break the frame loop.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        log::Error("routine failed with an unknown exception");
    }
}

// The scene manager receives a half-built world: objects_, components_ and the other members
// declared after scenes_ do not exist yet, so its constructor must not create objects through the
// reference.
World::World() : assets_(std::make_unique<AssetStore>()), scenes_(std::make_unique<SceneManager>(*this)) {
    MakeCurrent();
}

World::~World() {
    // Routines first: their frames may hold handles into the objects below.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // These lists hold raw pointers into objects_, so they are emptied before the objects go. This
    // destructor itself calls neither OnDisable nor OnDestroy.
    components_.clear();
    listings_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    fixedUpdaters_.clear();
    objects_.clear();
    prototypes_.clear();
    // Systems go after the objects, so they still exist while component destructors run.
    systems_.clear();
    // Left until the end, so a destructor run above that asks for Current() still gets this world
    // if it was the current one.
    std::erase(recentWorlds(), this);
    if (current == this) current = recentWorlds().empty() ? nullptr : recentWorlds().back();
}

World& World::Current() {
    if (!current) FatalError("World::Current() used with no World: make one before using Time, Random or lookups");
    return *current;
}
World* World::CurrentOrNull() { return current; }
void World::MakeCurrent() {
    if (current == this) return;
    // Moves the world to the end of the list rather than adding a second entry.
    std::erase(recentWorlds(), this);
    recentWorlds().push_back(this);
    current = this;
}

// ---- frame loop -------------------------------------------------------------------------

void World::Step(float dt) {
    MakeCurrent();
    ++routineFrame_;
    scenes_->inFrame_ = true;
    clock_.unscaledDeltaTime = dt;
    clock_.realtimeSinceStartup += dt;
    // Only the scaled delta is capped; the unscaled and realtime values keep the full dt. With
    // maximumDeltaTime 0.1 and timeScale 0.5, a dt of 0.4 advances game time by 0.05.
    const float scaled = std::min(dt, clock_.maximumDeltaTime) * clock_.timeScale;
    clock_.deltaTime = scaled;
    clock_.frameTime += scaled;
    clock_.time = clock_.frameTime;

    scenes_->ProcessPending();
    for (EngineSystem* s : systemsToRun()) s->BeginFrame();
    // Comes before the fixed steps because FixedUpdate skips components that have not started.
    flushStarts();
    fixedAccumulator_ += scaled;
    runFixedSteps();
    // Components enabled during the fixed steps get their Start here, in time for this frame's
    // Update.
    flushStarts();

    // The count is taken once, so a component added by an Update waits for the next frame. The
    // slot is read anew on each turn because adding may reallocate the vector, and it is null once
    // its component was freed.
    for (size_t i = 0, n = updaters_.size(); i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_ && c->enableCalled_ && !c->destroyRequested()) c->Update();
    }
    resumeRoutines();
    for (size_t i = 0, n = lateUpdaters_.size(); i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c && c->started_ && c->enableCalled_ && !c->destroyRequested()) c->LateUpdate();
    }
    for (EngineSystem* s : systemsToRun()) s->EndFrame();
    // Hooks above may still use objects destroyed earlier in the frame, since Destroy only queues
    // them. compact follows when no list is being walked.
    processDestroyQueue();
    compact();
    ++clock_.frameCount;
    scenes_->inFrame_ = false;
}

// Spends the accumulated time in whole steps and carries the rest over. With a step of 0.02 and
// 0.05 accumulated, two steps run, 0.01 stays and fixedStepFraction becomes 0.5.
void World::runFixedSteps() {
    const float step = clock_.fixedDeltaTime;
    int steps = 0;
    // The most steps one frame may run: the delta cap in steps, rounded, and at least one. A cap
    // of 0.1 with a step of 0.02 gives 5.
    const int maxSteps = std::max(1, static_cast<int>(clock_.maximumDeltaTime / step + 0.5f));
    // The small slack lets a sum that rounding left just under a full step still count. The
    // remainder can then fall slightly below zero, which the clamp at the end absorbs.
    while (fixedAccumulator_ >= step - 1e-7 && steps < maxSteps) {
        fixedAccumulator_ -= step;
        ++steps;
        clock_.inFixedStep = true;
        clock_.fixedTime += step;
        // During a step, time and deltaTime show the fixed clock, so code reading Time in
        // FixedUpdate gets step values. Both are put back after each step, before frame code reads
        // them.
        clock_.time = clock_.fixedTime;
        const float savedDelta = clock_.deltaTime;
        clock_.deltaTime = step;
        for (size_t i = 0, n = fixedUpdaters_.size(); i < n; ++i) {
            Component* c = fixedUpdaters_[i];
            if (c && c->started_ && c->enableCalled_ && !c->destroyRequested()) c->FixedUpdate();
        }
        for (EngineSystem* s : systemsToRun()) s->FixedStep(step);
        clock_.deltaTime = savedDelta;
        clock_.inFixedStep = false;
        clock_.time = clock_.frameTime;
    }
    if (steps == maxSteps && fixedAccumulator_ > step) fixedAccumulator_ = 0;  // fell behind: drop the backlog
    clock_.fixedStepFraction = step > 0 ? std::clamp(static_cast<float>(fixedAccumulator_ / step), 0.f, 1.f) : 1;
}

void World::insertSystem(std::unique_ptr<EngineSystem> system) {
    // upper_bound puts a new system behind those of equal order: a second UI system (400) lands
    // after the first and before the Renderer (500). It needs systems_ sorted, so a system's
    // order() must not change once added.
    const auto after = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                                        [](SystemOrder o, const auto& s) { return o < s->order(); });
    systems_.insert(after, std::move(system));
}

std::vector<EngineSystem*> World::systemsToRun() const {
    std::vector<EngineSystem*> out;
    out.reserve(systems_.size());
    for (auto& s : systems_) out.push_back(s.get());
    return out;
}

void World::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

// Rounds to the nearest whole frame: 1 second at 0.3 is 3.33, so 3 frames run and 0.9 seconds
// pass. Rounding also keeps a quotient just under 60 from losing a frame.
void World::RunSeconds(float seconds, float dt) { RunFrames(static_cast<int>(seconds / dt + 0.5f), dt); }

void World::flushStarts() {
    // Starts may create components that must start too; keep going until none is left.
    while (!startQueue_.empty()) {
        // Swapped out first, because Start may push to startQueue_ and would otherwise change the
        // vector being walked.
        std::vector<Ref<Component>> queue;
        queue.swap(startQueue_);
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared before the checks: a component disabled before its Start is skipped now, and
            // a later enable must be able to queue it again.
            c->startQueued_ = false;
            if (c->started_ || !c->enableCalled_ || c->destroyRequested()) continue;
            // Set before the call, so a Start that disables and re-enables its own component does
            // not queue a second Start.
            c->started_ = true;
            c->Start();
        }
    }
}

// ---- lifecycle --------------------------------------------------------------------------

bool World::usable(const Component* c, bool includeInactive) const {
    if (c->destroyRequested()) return false;
    return includeInactive || c->gameObject()->activeInHierarchy();
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    // A child begins in its parent's scene, a root object in the active one.
    Scene* scene = parent ? parent->gameObject()->scene() : scenes_->activeScene();
    if (!scene) scene = scenes_->CreateScene("Untitled");
    GameObject* o = createObject(std::move(name), scene);
    if (parent) o->transform()->SetParent(parent, false);
    return o;
}

GameObject* World::createObject(std::string name, Scene* scene) {
    auto o = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = o.get();
    raw->scene_ = scene;
    if (scene) {
        objects_.push_back(std::move(o));
        // The transform is listed here because onComponentAttached leaves it out of components_;
        // listing it in both places would make lookups return it twice.
        components_.push_back(raw->transform());
        ++componentsVersion_;
    } else {
        // Template parts stay out of objects_ and components_, so lookups and the frame loop do
        // not meet them.
        prototypes_.push_back(std::move(o));
    }
    return raw;
}

void World::onComponentAttached(Component* c) {
    GameObject* o = c->gameObject();
    if (o->isPrototype()) return;
    if (c != o->transform()) {
        components_.push_back(c);
        ++componentsVersion_;
        const uint8_t hooks = c->type().frameHooks;
        if (hooks & kUpdateHook) updaters_.push_back(c);
        if (hooks & kLateUpdateHook) lateUpdaters_.push_back(c);
        if (hooks & kFixedUpdateHook) fixedUpdaters_.push_back(c);
    }
    if (wakeBatchDepth_ > 0) {
        // Compares with the last entry only, which is enough for several components added to one
        // object in a row. An object listed twice still wakes once, since awaken returns early for
        // awoken components.
        if (pendingWake_.empty() || pendingWake_.back() != o) pendingWake_.push_back(o);
        return;
    }
    if (o->activeInHierarchy()) awaken(c);
}

// Does not check that the object is active before Awake; callers do. A disabled component still
// gets Awake, but no OnEnable.
void World::awaken(Component* c) {
    if (c->awoken_ || c->destroyRequested()) return;
    c->awoken_ = true;
    c->Awake();
    // Checked after Awake because Awake may have destroyed, disabled or deactivated its own
    // component or object.
    if (c->alive() && c->enabled_ && c->gameObject()->activeInHierarchy() && !c->destroyRequested()) enable(c);
}

// enableCalled_ makes OnEnable and OnDisable strictly alternate, so repeated calls do nothing.
// Participation is switched on before OnEnable and off after OnDisable, so both hooks run while
// the component takes part.
void World::enable(Component* c) {
    if (c->enableCalled_) return;
    c->enableCalled_ = true;
    c->OnParticipationChanged(true);
    c->OnEnable();
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
    }
}

void World::disable(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    c->OnDisable();
    c->OnParticipationChanged(false);
}

void World::onEnabledChanged(Component* c) {
    GameObject* o = c->gameObject();
    // Nothing is lost for a component that has not woken: enabled_ is read when its batch ends or
    // its object becomes active.
    if (o->isPrototype() || wakeBatchDepth_ > 0 || !o->activeInHierarchy()) return;
    if (c->enabled_) {
        if (!c->awoken_) awaken(c);
        else enable(c);
    } else {
        disable(c);
    }
}

// Lists a parent before its children; waking, disabling and destroy hooks follow this order.
void World::collectSubtree(GameObject* o, std::vector<GameObject*>& out) const {
    out.push_back(o);
    for (Transform* child : o->transform()->children()) collectSubtree(child->gameObject(), out);
}

void World::onActiveChanged(GameObject* o, bool wasActive) { onParentChanged(o, wasActive); }

// Takes the state from before the change and acts only when the effective state flips, so moving
// an object between two active parents calls no hooks.
void World::onParentChanged(GameObject* o, bool wasActive) {
    const bool isActive = o->activeInHierarchy();
    if (o->isPrototype() || wasActive == isActive || wakeBatchDepth_ > 0) return;
    std::vector<GameObject*> subtree;
    collectSubtree(o, subtree);
    if (isActive) {
        for (GameObject* g : subtree) {
            if (!g->activeInHierarchy()) continue;  // a child that is inactive itself
            // The size is read on every turn because an Awake or OnEnable may add components to
            // this object.
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (!c->awoken_) awaken(c);
                else if (c->enabled_) enable(c);
            }
        }
    } else {
        for (GameObject* g : subtree) {
            if (!g->activeSelf_ && g != o) {
                // Already inactive on its own: nothing of it was running.
            }
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                // Deactivating an object ends its routines for good, they do not resume on
                // reactivation. Disabling just the component leaves them running.
                StopRoutinesOf(c);
                disable(c);
            }
        }
    }
}

World::WakeBatch::WakeBatch(World& w) : world_(w) { ++world_.wakeBatchDepth_; }

World::WakeBatch::~WakeBatch() {
    // Batches nest; only the outermost one wakes what was gathered.
    if (--world_.wakeBatchDepth_ > 0) return;
    std::vector<GameObject*> pending;
    // Taken out before waking, so an Awake that opens its own batch fills an empty list.
    pending.swap(world_.pendingWake_);
    world_.wakeAll(pending);
}

void World::wakeAll(const std::vector<GameObject*>& objects) {
    // Held as Refs because one object's Awake may destroy others in the list. Objects inactive at
    // this point wake later through onParentChanged.
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (auto& ref : refs) {
        GameObject* g = ref.get();
        if (!g || !g->activeInHierarchy()) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) awaken(g->components_[i].get());
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->isPrototype()) return;
    // The whole tree moves: called on a child, it keeps the root and all siblings too.
    Transform* root = object->transform()->root();
    moveToScene(root->gameObject(), scenes_->dontDestroyOnLoadScene());
}

void World::moveToScene(GameObject* root, Scene* scene) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* g : subtree) g->scene_ = scene;
}

std::vector<GameObject*> World::objectsInScene(const Scene* scene) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && o->scene_ == scene) out.push_back(o.get());
    return out;
}

// ---- destruction ------------------------------------------------------------------------

void World::Destroy(Object* object, float delay) {
    if (!object || !object->alive()) return;
    if (delay > 0) {
        // Measured on clock_.time, so timeScale affects it: asked at time 10 with a delay of 2,
        // the object goes at the end of the first frame whose time reaches 12. Nothing is marked
        // until then.
        delayedDestroys_.push_back({object, clock_.time + delay});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        // A repeated request is dropped here, so an object is queued and told only once.
        if (g->isPrototype() || g->destroyRequested_) return;
        requestDestroy(g);
        destroyQueue_.push_back(g);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        // A transform cannot be destroyed alone; it goes with its object.
        if (c == c->transform() || c->destroyRequested_ || c->gameObject()->isPrototype()) return;
        c->destroyRequested_ = true;
        // Runs at once, inside the Destroy call, whereas OnDestroy waits for the queue.
        c->OnDestroyRequested();
        destroyQueue_.push_back(c);
    } else {
        log::Warning("Destroy ignored for " + object->name() + ": data assets live for the whole run");
    }
}

void World::requestDestroy(GameObject* o) {
    std::vector<GameObject*> subtree;
    collectSubtree(o, subtree);
    // All flags are set before the first hook runs, so each hook sees the whole subtree as going.
    for (GameObject* g : subtree) g->destroyRequested_ = true;
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) g->components_[i]->OnDestroyRequested();
}

void World::processDestroyQueue() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (clock_.time >= delayedDestroys_[i].at) {
            Ref<Object> o = delayedDestroys_[i].object;
            // The index stays put after an erase because the next entry slides into this slot. The
            // Ref was copied out first, as the entry is gone after this line.
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
            if (o) Destroy(o.get());
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        for (auto& ref : queue) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) destroyNow(g);
            else if (auto* c = dynamic_cast<Component*>(o)) destroyComponentNow(c);
        }
    }
    // Memory is released after the last hook, so hooks of one dying object may still touch another
    // from the same queue.
    freeDead();
}

void World::destroyNow(GameObject* o) {
    // Hooks may give the dying object new children (an effect placed under it); those die
    // with it, after their own hooks. Dying objects cannot be moved out (see SetParent).
    std::vector<GameObject*> subtree;
    std::unordered_set<const GameObject*> hooked;
    // Repeats until a pass finds nothing new. With three objects and an OnDestroy that adds a
    // child, the first pass handles three, the second one, and the third ends the loop.
    for (;;) {
        subtree.clear();
        collectSubtree(o, subtree);
        std::vector<GameObject*> fresh;
        for (GameObject* g : subtree)
            if (!hooked.count(g)) fresh.push_back(g);
        if (fresh.empty()) break;
        for (GameObject* g : fresh) {
            hooked.insert(g);
            g->destroyRequested_ = true;
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                // Routines end and components are disabled across all fresh objects before the
                // first OnDestroy below.
                endRoutinesTiedTo(c);
                disable(c);
            }
        }
        for (GameObject* g : fresh)
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                // A component that never woke gets no OnDestroy, so the hook can rely on Awake
                // having run.
                if (c->awoken_) c->OnDestroy();
            }
    }
    // Only the top object has a surviving parent, whose child list must not keep a pointer to a
    // freed transform. Links inside the subtree die together.
    if (Transform* parent = o->transform()->parent()) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o->transform()), siblings.end());
        o->transform()->parent_ = nullptr;
        o->transform()->touch();
        o->refreshActiveInHierarchy();
    }
    for (GameObject* g : subtree) {
        // Marked only now, so alive() stays true for the whole subtree while its hooks run.
        for (auto& c : g->components_) c->markDestroyed();
        g->markDestroyed();
    }
    hasDead_ = true;
}

void World::destroyComponentNow(Component* c) {
    GameObject* g = c->gameObject();
    endRoutinesTiedTo(c);
    disable(c);
    if (c->awoken_) c->OnDestroy();
    c->markDestroyed();
    hasDead_ = true;
    auto& list = g->components_;
    for (auto owned = list.begin(); owned != list.end(); ++owned)
        if (owned->get() == c) {
            deadComponents_.push_back(std::move(*owned));  // freed with the rest, after the lists forget it
            list.erase(owned);
            break;
        }
}

void World::freeDead() {
    if (!hasDead_) return;
    hasDead_ = false;
    // One pass over each list for everything destroyed this frame; memory is freed last.
    ++componentsVersion_;
    // Slots are nulled, not erased, so positions hold until compact. The raised version makes
    // listings by type rebuild before their next use, so they do not hand out a freed component.
    for (auto* list : {&components_, &updaters_, &lateUpdaters_, &fixedUpdaters_})
        for (Component*& c : *list)
            if (c && !c->alive()) c = nullptr;
    std::vector<std::unique_ptr<GameObject>> dead;
    // Ownership moves out first and leaves a null slot, which is why walks over objects_ test for
    // null. Destructors run only after this walk, at the clear below.
    for (auto& owned : objects_)
        if (owned && !owned->alive()) dead.push_back(std::move(owned));
    needsCompaction_ = true;
    dead.clear();
    deadComponents_.clear();
}

void World::compact() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    ++componentsVersion_;
    // std::remove keeps the order of the rest, so the lists stay in creation order.
    for (auto* list : {&components_, &updaters_, &lateUpdaters_, &fixedUpdaters_})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

void World::DestroyScenes(const std::vector<const Scene*>& scenes) {
    for (const Scene* scene : scenes)
        for (GameObject* g : objectsInScene(scene))
            if (!g->transform()->parent()) Destroy(g);
    // Also carries out any other destruction already queued or due, not just that of these scenes.
    processDestroyQueue();
    compact();
}

size_t World::objectCount() const {
    size_t n = 0;
    for (auto& o : objects_)
        if (o && !o->destroyRequested_) ++n;
    return n;
}

// Walks all objects in creation order, so the oldest active match wins when names repeat.
GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o && !o->destroyRequested_ && o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->destroyRequested_ && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyRequested_ && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// ---- routines ---------------------------------------------------------------------------

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    // Returns 0 when refused; real ids start at 1.
    if (!routine.valid() || !owner || owner->destroyRequested() || !owner->gameObject()->activeInHierarchy()) return 0;
    Routine::Handle h = routine.release();
    auto& p = h.promise();
    // The promise points into this world, so the coroutine frame must not outlive it; the
    // destructor frees frames first.
    p.frameCounter = &routineFrame_;
    p.clock = &clock_.time;
    const RoutineId id = nextRoutineId_++;
    RoutineEntry entry{id, owner, owner};
    // A member coroutine of one component started on another depends on both. The weak pointer
    // lets the resume pass notice that the member is gone without touching it.
    if (p.memberOf && p.memberOf != owner) {
        entry.member = dynamic_cast<const Component*>(p.memberOf);
        if (entry.member) entry.memberAlive = p.memberAlive;
    }
    // Listed before it runs up to its first wait, so that stopping it (or deactivating its
    // object) during that first run ends it like at any later point.
    routines_.push_back(std::move(entry));
    runRoutine(id, h);
    // The routine may already have finished by now; stopping it by this id then does nothing.
    return id;
}

// Resumes a listed routine whose handle was taken out; it stays listed only if it waits
// again and nobody stopped it while it ran.
void World::runRoutine(RoutineId id, Routine::Handle h) {
    h.promise().wait = {};
    h.resume();
    // Looked up after the resume because the routine may have started others, which can reallocate
    // routines_, or been stopped and dropped.
    RoutineEntry* e = findRoutine(id);
    if (e && !e->ended && !h.done()) {
        e->handle = h;
        return;
    }
    // Reached when the coroutine finished or was stopped while running. endRoutine found no handle
    // in that case, so its frame is freed here.
    h.destroy();
    if (e) endRoutine(*e);
    if (!resumingRoutines_) dropEndedRoutines();
}

World::RoutineEntry* World::findRoutine(RoutineId id) {
    // The binary search relies on ids being appended in rising order and erasing keeping that
    // order. The returned pointer is good only until routines_ changes.
    auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                               [](const RoutineEntry& r, RoutineId v) { return r.id < v; });
    return it != routines_.end() && it->id == id ? &*it : nullptr;
}

void World::endRoutine(RoutineEntry& e) {
    // A running routine has no handle here: whoever resumed it frees its frame.
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.ended = true;
}

// Entries are only erased outside the resume pass, so the pass can walk the list by index.
void World::dropEndedRoutines() {
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.ended; });
}

size_t World::routineCount() const {
    return std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.ended; });
}

void World::resumeRoutines() {
    // Only routines listed now; ones started during this pass wait for the next frame.
    resumingRoutines_ = true;
    const size_t listed = routines_.size();
    for (size_t i = 0; i < listed; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.ended || !e.handle) continue;
        // Must come before the next check, which dereferences owner and member and needs both to
        // exist.
        if (!e.ownerRef || (e.member && e.memberAlive.expired())) {
            endRoutine(e);
            continue;
        }
        // Like Update, nothing more once destroy was asked of either.
        if (e.owner->destroyRequested() || (e.member && e.member->destroyRequested())) continue;
        const RoutineId id = e.id;
        const RoutineWait& w = e.handle.promise().wait;
        // Every wait needs its frame to be reached; a time or condition is tested on top of that.
        bool due = routineFrame_ >= w.frame;
        if (due && w.kind == WaitKind::Seconds) due = clock_.time >= w.until - 1e-9;
        if (due && w.kind == WaitKind::Condition) {
            // The condition may stop its own routine or start others: run a copy, then look again.
            const std::function<bool()> condition = w.condition;
            // A condition wait with an empty function is never due.
            due = condition && condition();
        }
        if (!due) continue;
        RoutineEntry* again = findRoutine(id);
        // Taking the handle out marks the routine as running: a stop during the run then only
        // flags the entry and does not destroy a frame that is executing.
        if (again && !again->ended && again->handle) runRoutine(id, std::exchange(again->handle, {}));
    }
    resumingRoutines_ = false;
    dropEndedRoutines();
}

void World::StopRoutine(RoutineId id) {
    RoutineEntry* e = findRoutine(id);
    if (!e || e->ended) return;
    endRoutine(*e);
    if (!resumingRoutines_) dropEndedRoutines();
}

void World::endRoutinesTiedTo(const Component* c) {
    bool any = false;
    for (auto& r : routines_)
        if ((r.owner == c || r.member == c) && !r.ended) {
            endRoutine(r);
            any = true;
        }
    if (any && !resumingRoutines_) dropEndedRoutines();
}

// Matches the owner only, unlike endRoutinesTiedTo: a member coroutine started on another
// component goes on when this one's object is deactivated.
void World::StopRoutinesOf(const Component* owner) {
    bool any = false;
    for (auto& r : routines_)
        if (r.owner == owner && !r.ended) {
            endRoutine(r);
            any = true;
        }
    if (any && !resumingRoutines_) dropEndedRoutines();
}

}  // namespace sk
