/*
 * Checks which scene an object belongs to and what happens to it when scenes are loaded and
 * unloaded. The fixture hands the world's scene manager a builder that makes its scenes in code,
 * so loading by index needs no files. Outside a frame a load acts at once, while a request made in
 * an update callback waits for the start of the next frame. The tests hold Refs to see which
 * objects were destroyed, and read the hook log for the order of the probes' callbacks.
 */
#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/core/world_internal.h"
#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

// Scenes built in code: scene i holds one root named "Level<i>" with a probe.
class CodeScenes : public SceneBuilder {
public:
    // Valid build indices are 0 and 1, which give the roots Level0 and Level1.
    int sceneCount() const override { return 2; }
    std::string scenePath(int index) const override { return "code/level" + std::to_string(index); }
    bool Build(World& world, Scene& scene) override {
        // The scene is passed explicitly, so the root lands in the scene being built without
        // relying on which one is active.
        GameObject* o = internal::WorldAccess::CreateObject(world, "Level" + std::to_string(scene.buildIndex), &scene);
        o->AddComponent<HookProbe>();
        return true;
    }
};

class Scenes : public CoreTest {
protected:
    // The member is already constructed when this body runs, so the manager receives the address
    // of a live builder.
    Scenes() { world.scenes().setBuilder(&builder); }
    CodeScenes builder;
};

TEST_F(Scenes, ScenesMadeInCodeHoldTheObjectsCreatedInThem) {
    EXPECT_EQ(world.scenes().activeScene(), nullptr);
    GameObject* first = Make("First");  // no scene yet: one is made for it
    Scene* untitled = world.scenes().activeScene();
    ASSERT_TRUE(untitled);
    EXPECT_EQ(first->scene(), untitled);

    Scene* arena = world.scenes().CreateScene("Arena");
    EXPECT_EQ(world.scenes().activeScene(), untitled) << "an active scene stays active";
    GameObject* inArena = internal::WorldAccess::CreateObject(world, "InArena", arena);
    GameObject* child = Make("Child", inArena);
    EXPECT_EQ(child->scene(), arena) << "a child is in its parent's scene";
    // InArena and its child. The child was made without naming a scene and still counts here,
    // because it takes its parent's.
    EXPECT_EQ(world.objectsInScene(arena).size(), 2u);
    EXPECT_EQ(world.scenes().loadedScenes().size(), 2u);
    EXPECT_TRUE(arena->isLoaded);
}

TEST_F(Scenes, LoadingASceneReplacesTheOthersButNotObjectsThatSurviveLoads) {
    world.scenes().CreateScene("Start");
    HookProbe* keeper = MakeProbe("Keeper");
    HookProbe* keeperChild = MakeProbe("KeeperChild", keeper->gameObject());
    HookProbe* temp = MakeProbe("Temp");
    // Called on the child, yet the parent moves too: a hierarchy is never split between scenes.
    world.DontDestroyOnLoad(keeperChild->gameObject());  // moves the whole hierarchy
    EXPECT_EQ(keeper->gameObject()->scene(), world.scenes().dontDestroyOnLoadScene());
    EXPECT_EQ(keeperChild->gameObject()->scene(), world.scenes().dontDestroyOnLoadScene());
    Ref<HookProbe> keep = keeper, keepChild = keeperChild, gone = temp;
    world.Step(1.0f / 60);
    TakeLog();

    world.scenes().LoadScene(1);  // outside a frame: at once
    EXPECT_FALSE(gone);
    EXPECT_TRUE(keep);
    EXPECT_TRUE(keepChild);
    Lines log = TakeLog();
    // The old scene's objects are taken down before the new scene's are built. The keepers add no
    // lines at all, so surviving a load does not disable and enable them again.
    EXPECT_EQ(log, (Lines{"Temp:OnDisable", "Temp:OnDestroy", "Level1:Awake", "Level1:OnEnable"}));
    Scene* level = world.scenes().activeScene();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->buildIndex, 1);
    EXPECT_EQ(world.Find("Level1")->scene(), level);
    EXPECT_EQ(world.Find("Keeper"), keeper->gameObject());
    // The scene that holds the survivors is not counted among the loaded ones.
    ASSERT_EQ(world.scenes().loadedScenes().size(), 1u);

    // From inside a frame it finishes at the start of the next one.
    keeper->onUpdate = [](HookProbe& self) {
        // The keeper updated once before the first load, so this fires in the next step. Level1
        // therefore lasts through that frame, and the swap to Level0 comes with the step after it,
        // in which the keeper has its third update.
        if (self.updates == 2) self.world().scenes().LoadScene(0);
    };
    world.Step(1.0f / 60);
    EXPECT_TRUE(world.Find("Level1"));
    EXPECT_FALSE(world.Find("Level0"));
    world.Step(1.0f / 60);
    EXPECT_FALSE(world.Find("Level1"));
    EXPECT_TRUE(world.Find("Level0"));
    EXPECT_TRUE(keep);
    EXPECT_EQ(keeper->updates, 3);
}

TEST_F(Scenes, ObjectParentedAcrossScenesFollowsItsNewParent) {
    world.scenes().CreateScene("Start");
    GameObject* keeper = Make("Keeper");
    world.DontDestroyOnLoad(keeper);
    GameObject* looseChild = Make("Loose");           // a root of the start scene, moved under the keeper
    GameObject* sceneRoot = Make("SceneRoot");
    GameObject* child = Make("Child", sceneRoot);     // a child in the start scene, moved under the keeper
    Ref<GameObject> looseRef = looseChild, childRef = child, sceneRootRef = sceneRoot;
    looseChild->transform()->SetParent(keeper->transform());
    child->transform()->SetParent(keeper->transform());
    EXPECT_EQ(looseChild->scene(), keeper->scene());
    EXPECT_EQ(child->scene(), keeper->scene());

    world.scenes().LoadScene(0);
    EXPECT_TRUE(looseRef);
    EXPECT_TRUE(childRef);
    // The old root goes with its scene, but the child that was moved away from it earlier does
    // not.
    EXPECT_FALSE(sceneRootRef);
    EXPECT_EQ(childRef->scene(), world.scenes().dontDestroyOnLoadScene());

    // And back: a survivor put under a scene object goes with that scene.
    GameObject* levelRoot = world.Find("Level0");
    ASSERT_TRUE(levelRoot);
    // Only the loose object changes sides here. The other child stays under the keeper and so
    // outlives the next load.
    looseRef->transform()->SetParent(levelRoot->transform());
    world.scenes().LoadScene(1);
    EXPECT_FALSE(looseRef);
    EXPECT_TRUE(childRef);
}

TEST_F(Scenes, AnUnloadAskedForInsideAFrameHappensAtTheStartOfTheNext) {
    world.scenes().LoadScene(0);
    // Additive keeps Level0 loaded, so the end of the test can show that unloading one scene
    // leaves the other alone.
    world.scenes().LoadScene(1, LoadSceneMode::Additive);
    auto* level1 = world.Find("Level1")->GetComponent<HookProbe>();
    int touched = 0;
    level1->onUpdate = [&](HookProbe& self) {
        self.world().scenes().UnloadScene(1);  // its own scene
        ++self.value;                          // it is still there for the rest of this frame
        ++touched;
    };
    world.Step(0.02f);
    EXPECT_EQ(touched, 1);
    EXPECT_NE(world.Find("Level1"), nullptr);
    world.Step(0.02f);
    EXPECT_EQ(world.Find("Level1"), nullptr);
    EXPECT_NE(world.Find("Level0"), nullptr);
    // Still 1 after the second step: the scene went before updates ran, so the callback was not
    // called again.
    EXPECT_EQ(touched, 1);
}

}  // namespace
}  // namespace sk::coretest
