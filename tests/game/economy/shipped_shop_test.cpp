/*
 * Plays the shop on the shipped content, from the click on an item to what the player wears, and
 * repeats the check after a scene reload, a restart and a catalogue that has grown. Purchases go
 * through the items' click actions. The results are read from the player's objects in the scene
 * and from the balance, selection and unlock assets. Clothing changes in the scene, so frames are
 * run between a click and a look at the player.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "game/economy/page_scriptable.h"
#include "game/economy/unlocked_items_scriptable.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

class ShippedShop : public testing::ShippedGame {
protected:
    // The part before the first slash is looked up in the world and the rest below that object, so
    // "Player/Pelvis" finds Player and then Pelvis. A path without a slash gives the root itself,
    // and a missing part gives null.
    sk::GameObject* Find(const std::string& path) {
        const auto slash = path.find('/');
        sk::GameObject* root = world->Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        sk::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    // Problems come back as words, so a missing chest or material shows up plainly in a failed
    // comparison.
    std::string SuitLook() {
        sk::GameObject* chest = Find("Player/Pelvis/Chest");
        if (!chest) return "no chest";
        auto* r = chest->GetComponent<sk::MeshRenderer>();
        return r && r->sharedMaterial ? r->sharedMaterial->name() : "none";
    }
    std::vector<std::string> Headgear() {
        // Pieces already marked for destruction are skipped, or a replaced cap could be listed
        // next to its successor. A missing holder also gives an empty list.
        std::vector<std::string> names;
        if (sk::GameObject* holder = Find("Player/Pelvis/Chest/Head/HeadGear"))
            for (sk::Transform* c : holder->transform()->children())
                if (!c->gameObject()->destroyRequested()) names.push_back(c->gameObject()->name());
        return names;
    }
    // at() throws on a bad index. The reference points into the page's list and lasts only as long
    // as that list is unchanged.
    ShopItem& Item(const char* page, size_t i) { return Asset<PageScriptable>(page)->myItems.at(i); }
};

TEST_F(ShippedShop, BoughtLooksDressThePlayerAfterAReloadAndARestart) {
    Run();
    EXPECT_EQ(Headgear(), std::vector<std::string>{}) << "a new player wears no headgear";
    Asset<IntValue>("Coins")->MyValue(500);
    ShopItem& yellow = Item("ColorsPage", 3);
    ShopItem& cap = Item("HeadgearPage", 1);
    ShopItem& crown = Item("HeadgearPage", 9);
    yellow.myOnClickedAction().Invoke();
    cap.myOnClickedAction().Invoke();
    world->RunFrames(1);
    EXPECT_EQ(SuitLook(), "Suit_SunYellow");
    EXPECT_EQ(Headgear(), std::vector<std::string>{"Cap"});
    crown.myOnClickedAction().Invoke();
    // The suit and the cap together took 180 of the 500 coins, and the refused crown leaves the
    // 320 untouched.
    EXPECT_EQ(Asset<IntValue>("Coins")->Value, 320) << "the crown is beyond the balance";
    world->RunFrames(1);
    EXPECT_EQ(Headgear(), std::vector<std::string>{"Cap"});

    world->scenes().LoadScene(0);
    world->RunFrames(3);
    EXPECT_EQ(SuitLook(), "Suit_SunYellow");
    EXPECT_EQ(Headgear(), std::vector<std::string>{"Cap"});

    Restart();
    EXPECT_EQ(SuitLook(), "Suit_SunYellow");
    EXPECT_EQ(Headgear(), std::vector<std::string>{"Cap"});
    EXPECT_EQ(Asset<IntValue>("Coins")->Value, 320);
    // Numbers run on across pages: the colours take 0 to 11, so colour 3 is 3 and headgear 1 is 12
    // + 1 = 13.
    EXPECT_EQ(Asset<UnlockedItemsScriptable>("UnlockedItems")->UnlockedItems, (std::vector<int32_t>{3, 13}));
    EXPECT_TRUE(Item("ColorsPage", 3).unlocked);
    EXPECT_FALSE(Item("ColorsPage", 4).unlocked);

    // Another piece replaces the cap.
    Asset<IntValue>("Coins")->MyValue(1000);
    Item("HeadgearPage", 9).myOnClickedAction().Invoke();
    world->RunFrames(1);
    EXPECT_EQ(Headgear(), std::vector<std::string>{"Crown"});
}

// A save refers to items by number alone. Adding at the very end keeps every earlier number; an
// item inserted further up would shift those after it, and the save would then mean other items.
TEST_F(ShippedShop, ASaveLoadsIntoACatalogueThatGrewAtTheEndOfItsLastPage) {
    Run();
    Asset<IntValue>("Coins")->MyValue(5000);
    Item("ColorsPage", 11).myOnClickedAction().Invoke();
    Item("HeadgearPage", 10).myOnClickedAction().Invoke();
    const size_t colours = Asset<PageScriptable>("ColorsPage")->myItems.size();
    const size_t headgear = Asset<PageScriptable>("HeadgearPage")->myItems.size();

    // The next release adds an item at the end of the last page.
    const std::filesystem::path grown = dir / "content";
    // Working on a copy leaves the shipped content as it is.
    std::filesystem::copy(testing::ContentRoot(), grown, std::filesystem::copy_options::recursive);
    const auto shopFile = grown / "assets" / "shop.json";
    std::ifstream in(shopFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string last = R"("Name": "Halo",)";
    const auto at = text.find(last);
    ASSERT_NE(at, std::string::npos);
    // This takes the first closing bracket after Halo, which ends the list only while no entry
    // from there on contains an array of its own.
    const auto close = text.find(']', at);  // the end of the page's item list
    text.insert(close, R"(, {"Name": "Party Hat", "Price": 90, "item": {"template": "shop/headgear/Cap"}})");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(shopFile) << text;

    content.reset();
    RestartWorld();
    content = std::make_unique<sk::Content>(grown);
    ASSERT_TRUE(content->Load(*world)) << (content->errors().empty() ? "" : content->errors()[0].toString());
    world->scenes().LoadScene(0);
    world->RunFrames(3);

    auto* page = Asset<PageScriptable>("HeadgearPage");
    ASSERT_EQ(page->myItems.size(), headgear + 1);
    // Numbering starts at 0, so the old total of both pages is the first free number.
    EXPECT_EQ(page->myItems.back().ID, static_cast<int32_t>(colours + headgear));
    EXPECT_FALSE(page->myItems.back().unlocked) << "the new item starts locked";
    EXPECT_TRUE(Item("ColorsPage", 11).unlocked);
    EXPECT_TRUE(page->myItems[10].unlocked);
    EXPECT_EQ(Asset<IntValue>("SelectedHeadgear")->Value, page->myItems[10].ID);
    EXPECT_EQ(Headgear(), std::vector<std::string>{"Halo"});
    EXPECT_EQ(SuitLook(), "Suit_Chrome");
}

}  // namespace
}  // namespace game
