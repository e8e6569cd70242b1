#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/snap_scroll_strip.h"
#include "engine/ui/sprite.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

// Records what the canvas paints.
struct Recorder : OverlayPainter {
    std::vector<OverlayQuad> quads;
    void DrawQuad(const OverlayQuad& q) override { quads.push_back(q); }
};

class StripClip : public testing::UiFixture {};

TEST_F(StripClip, ContentOutsideTheStripsWindowIsNeitherDrawnNorTouched) {
    makeCanvas(1080, 1920);
    RectTransform* view = element("View", nullptr, {0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    image(view, {1, 1, 1, 0});
    RectTransform* content = element("Content", view, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* strip = view->gameObject()->AddComponent<SnapScrollStrip>();
    strip->content = content;
    // One button on the first page, one on the second (a screen to the right).
    Image* first = image(element("First", content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}));
    Image* second = image(element("Second", content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 0}, {200, 200}));
    ui->LayoutAll();

    EXPECT_EQ(ui->Raycast({540, 960}), first);
    EXPECT_NE(ui->Raycast({1620, 960}), second) << "off the screen anyway";
    // Moved half a page, the second button straddles the window's right edge: inside it is hit,
    // and a part pushed above the window is not.
    strip->setPosition(-640);
    ui->LayoutAll();
    EXPECT_EQ(ui->Raycast({1000, 960}), second);
    content->setAnchoredPosition({-640, 500});  // lifts the buttons across the window's top
    ui->LayoutAll();
    EXPECT_EQ(ui->Raycast({1000, 1500}), nullptr) << "above the window: clipped";

    Recorder painter;
    ui->Paint(painter);
    int clipped = 0;
    for (const auto& q : painter.quads)
        if (q.clipped) {
            ++clipped;
            EXPECT_NEAR(q.clipMin.y, 480, 1);
            EXPECT_NEAR(q.clipMax.y, 1440, 1);
            EXPECT_NEAR(q.clipMin.x, 0, 1);
            EXPECT_NEAR(q.clipMax.x, 1080, 1);
        }
    EXPECT_EQ(clipped, 2) << "the two buttons, not the window's own image";

    strip->clip = false;
    EXPECT_EQ(ui->Raycast({1000, 1500}), second);
}

TEST(SpritePicture, LoadsAPngFromTheContentFolderAndRefusesPathsOutsideIt) {
    sk::testing::TempDir dir;
    std::filesystem::create_directories(dir / "content" / "assets");
    std::filesystem::create_directories(dir / "content" / "icons");
    std::vector<uint8_t> px(4 * 3 * 4, 255);
    px[0] = 10;  // first pixel's red
    ASSERT_TRUE(WritePng((dir / "content" / "icons" / "a.png").string(), 4, 3, px.data()));
    auto write = [&](const std::string& text) {
        std::filesystem::create_directories(dir / "content" / "scenes");
        std::ofstream(dir / "content" / "scenes" / "s.json") << R"({"objects": []})";
        std::ofstream(dir / "content" / "build.json") << R"({"scenes": ["scenes/s.json"]})";
        std::ofstream(dir / "content" / "assets" / "ui.json") << text;
    };
    write(R"({"assets": [{"type": "Sprite", "name": "A", "file": "icons/a.png"}]})");
    {
        World world;
        Content content(dir / "content");
        ASSERT_TRUE(content.Load(world)) << (content.errors().empty() ? "" : content.errors()[0].toString());
        auto* a = world.assets().Find<Sprite>("A");
        ASSERT_TRUE(a && a->loaded());
        // The size comes from the header; the pixels wait until something draws the picture.
        EXPECT_EQ(a->width(), 4);
        EXPECT_EQ(a->height(), 3);
        EXPECT_FALSE(a->decoded()) << "a run without a screen holds no pixels";
        EXPECT_EQ(a->texture().width(), 4);
        EXPECT_EQ(a->texture().height(), 3);
        EXPECT_EQ(a->texture().pixels()[0], 10);
        EXPECT_TRUE(a->decoded());
    }
    {
        // A picture that can no longer be decoded when first drawn is drawn as none, and said so.
        World world;
        Content content(dir / "content");
        ASSERT_TRUE(content.Load(world));
        auto* a = world.assets().Find<Sprite>("A");
        ASSERT_TRUE(a && a->loaded());
        std::ofstream(dir / "content" / "icons" / "a.png", std::ios::trunc) << "not a picture";
        LogCapture log;
        EXPECT_EQ(a->texture().width(), 0);
        EXPECT_FALSE(a->loaded());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "icons/a.png"));
        // Not a picture from the start: refused when enabled, without waiting for a draw.
        Sprite b;
        EXPECT_FALSE(b.OpenFile((dir / "content" / "icons" / "a.png").string()));
        EXPECT_FALSE(b.loaded());
        ASSERT_TRUE(WritePng((dir / "content" / "icons" / "a.png").string(), 4, 3, px.data()));
    }
    // A picture outside, reached through a symlink inside, is refused as the plain paths are.
    ASSERT_TRUE(WritePng((dir / "outside.png").string(), 4, 3, px.data()));
    std::filesystem::create_symlink(dir / "outside.png", dir / "content" / "icons" / "link.png");
    for (const char* bad : {"../icons/a.png", "/etc/passwd", "icons/missing.png", "icons/link.png"}) {
        SCOPED_TRACE(bad);
        write(std::string(R"({"assets": [{"type": "Sprite", "name": "A", "file": ")") + bad + "\"}]}");
        World world;
        Content content(dir / "content");
        EXPECT_FALSE(content.Load(world));
        ASSERT_FALSE(content.errors().empty());
        EXPECT_EQ(content.errors()[0].file, "assets/ui.json");
        EXPECT_NE(content.errors()[0].message.find(bad), std::string::npos) << content.errors()[0].toString();
    }
}

// The header alone says a picture is fine; the checker decodes every one, so a picture that would
// draw as nothing fails the check naming the asset's file and entry.
TEST(SpritePicture, TheContentCheckDecodesEveryPicture) {
    sk::testing::TempDir dir;
    const auto content = dir / "content";
    std::filesystem::create_directories(content / "assets");
    std::filesystem::create_directories(content / "icons");
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "s.json") << R"({"objects": []})";
    std::ofstream(content / "build.json") << R"({"scenes": ["scenes/s.json"]})";
    std::vector<uint8_t> px(16 * 16 * 4, 128);
    ASSERT_TRUE(WritePng((content / "icons" / "good.png").string(), 16, 16, px.data()));
    ASSERT_TRUE(WritePng((content / "icons" / "cut.png").string(), 16, 16, px.data()));
    // Signature and size, then nothing: the header reads, the pixels do not.
    std::filesystem::resize_file(content / "icons" / "cut.png", 33);
    std::ofstream(content / "assets" / "ui.json")
        << R"({"assets": [{"type": "Sprite", "name": "Good", "file": "icons/good.png"},
                          {"type": "Sprite", "name": "Cut", "file": "icons/cut.png"}]})";
    {
        World world;
        Content loaded(content);
        ASSERT_TRUE(loaded.Load(world)) << "loading reads headers only";
        EXPECT_TRUE(world.assets().Find<Sprite>("Cut")->loaded());
    }
    const auto errors = Content::Check(content);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].toString());
    EXPECT_EQ(errors[0].file, "assets/ui.json");
    EXPECT_EQ(errors[0].pointer, "/assets/1");
    EXPECT_NE(errors[0].message.find("picture \"icons/cut.png\" cannot be decoded"), std::string::npos)
        << errors[0].toString();
}

}  // namespace
}  // namespace sk
