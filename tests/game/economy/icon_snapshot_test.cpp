/*
 * Draws shipped models on the offscreen GPU renderer and judges the pictures by counting pixels,
 * so no reference images are needed. The first test builds a studio by hand and lets the manager
 * make an icon for each of three products. The second takes the shipped studio, has its sprite
 * maker write image files, and reads them back. Both depend on SetUp, which obtains the renderer
 * and runs the game before any picture is taken.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/economy/icon_generator.h"
#include "game/economy/make_sprite.h"
#include "game/economy/page_scriptable.h"
#include "tests/engine/render/gpu_display.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

// The shipped content drawn by the offscreen GPU renderer.
class IconSnapshots : public testing::ShippedGame {
protected:
    void SetUp() override {
        world->MakeCurrent();
        SK_REQUIRE_GPU_RENDERER(*world, 270, 480, renderer);
        Run(2);
    }
    // How many pixels differ clearly from the first one (the background).
    static int Drawn(const std::vector<uint8_t>& rgba) {
        // The buffer holds four bytes a pixel and alpha is ignored. The loop condition also keeps
        // an empty buffer from being read. The three channel differences are added up: 10 in each
        // makes 30 and does not count, 11, 10 and 10 make 31 and do.
        int n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (std::abs(rgba[i] - rgba[0]) + std::abs(rgba[i + 1] - rgba[1]) + std::abs(rgba[i + 2] - rgba[2]) > 30) ++n;
        return n;
    }
    sk::RenderSystem* renderer = nullptr;
};

TEST_F(IconSnapshots, EachProductGetsAStudioAndALiveIconOfItsModel) {
    // A studio: a camera two units in front of the spawn point.
    sk::GameObject* studio = world->CreateGameObject("Studio");
    auto* generator = studio->AddComponent<IconGenerator>();
    sk::GameObject* cam = world->CreateGameObject("Camera");
    cam->transform()->SetParent(studio->transform(), false);
    cam->transform()->setLocalPosition({0, 0.15f, -2});
    auto* camera = cam->AddComponent<sk::Camera>();
    camera->clearFlags = sk::CameraClearFlags::SolidColor;
    // One flat colour is needed because Drawn takes the very first pixel as the background for the
    // whole picture.
    camera->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    camera->fieldOfView = 30;
    sk::GameObject* spawn = world->CreateGameObject("Spawn");
    spawn->transform()->SetParent(studio->transform(), false);
    generator->renderCam = camera;
    generator->objectSpawner = spawn->transform();
    studio->SetActive(false);  // a template

    auto* manager = world->CreateGameObject("Icons")->AddComponent<IconGenerationManager>();
    manager->iconGenerator = generator;
    manager->generatorsCountX = 500;
    auto& headgear = Asset<PageScriptable>("HeadgearPage")->myItems;
    // These point into the page's own item list, so the list must not grow or shrink while they
    // are in use.
    std::vector<IProduct*> products{&headgear[1], &headgear[6], &headgear[9]};
    manager->SetUpIconGenerators(products);

    ASSERT_EQ(manager->studios().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(products[i]->myName());
        IconGenerator* s = manager->studios()[i].get();
        // With generatorsCountX at 500 the studios stand at x 500, 520 and 540, all at y -100.
        EXPECT_EQ(s->transform()->position(), sk::Vector3(500 + 20.0f * i, -100, 0));
        EXPECT_FALSE(s->gameObject()->activeSelf()) << "a studio rests once its picture is taken";
        sk::RenderTexture* icon = products[i]->myIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width, 512);
        EXPECT_EQ(icon->height, 512);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(icon->ReadPixels(rgba));
        // One percent of 262144 pixels is 2621, so an icon showing just the background fails.
        EXPECT_GT(Drawn(rgba), 512 * 512 / 100) << "the model shows in the icon";
    }
}

TEST_F(IconSnapshots, TheSpriteMakerWritesOnePictureForEachModelInTurn) {
    const sk::GameObject* source = world->assets().FindTemplate("shop/IconStudio");
    ASSERT_NE(source, nullptr);
    sk::GameObject* studio = world->Instantiate(source, sk::Vector3(0, -400, 0), sk::Quaternion(1, 0, 0, 0));
    studio->SetActive(true);
    world->RunFrames(1);
    auto* maker = studio->GetComponentInChildren<MakeSprite>();
    ASSERT_NE(maker, nullptr);
    maker->outputFolder = (dir / "icons").string();
    std::filesystem::create_directories(dir / "icons");
    sk::Transform* models = studio->transform()->Find("Models");
    // Three models are needed because two snapshots are taken and the model at index 2 is checked
    // afterwards.
    ASSERT_GE(models->children().size(), 3u);

    ASSERT_TRUE(maker->TakeSnapShot());
    ASSERT_TRUE(maker->TakeSnapShot());
    // Each snapshot switches its model off and the next one on, so after two of them the third is
    // showing.
    EXPECT_FALSE(models->children()[0]->gameObject()->activeSelf());
    EXPECT_FALSE(models->children()[1]->gameObject()->activeSelf());
    EXPECT_TRUE(models->children()[2]->gameObject()->activeSelf());
    std::vector<std::vector<uint8_t>> pictures;
    for (const char* name : {"30.png", "31.png"}) {
        SCOPED_TRACE(name);
        sk::Sprite picture;
        std::string error;
        ASSERT_TRUE(picture.LoadFile((dir / "icons" / name).string(), &error)) << error;
        EXPECT_EQ(picture.texture().width(), maker->size);
        EXPECT_EQ(picture.texture().height(), maker->size);
        // Starting at 3 and stepping by 4 visits only the alpha bytes. More than a twentieth and
        // fewer than all pixels must be opaque: at a size of 100 that is over 500 and under 10000.
        // An empty picture fails the first limit, a filled background the second.
        int opaque = 0;
        const auto& px = picture.texture().pixels();
        for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
        EXPECT_GT(opaque, maker->size * maker->size / 20) << "the model is in the picture";
        EXPECT_LT(opaque, maker->size * maker->size) << "on a clear background";
        pictures.push_back(px);
    }
    // Comparing every byte catches a maker that photographs the same model twice.
    EXPECT_NE(pictures[0], pictures[1]) << "two models, two pictures";
}

}  // namespace
}  // namespace game
