// The consent file byte for byte, its reader on damaged files, and the consent screen's flow
// on the shipped screen.
#include "game/services/consent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/browser.h"
#include "engine/services/object_record.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "game/core/brisko_prefs.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

// "Skyknock" with the flags true, false, true.
const std::vector<uint8_t> kExample = {
    0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x02,
    0x00, 0x00, 0x00, 0x08, 0x53, 0x6b, 0x79, 0x6b, 0x6e, 0x6f, 0x63, 0x6b, 0x05, 0x01, 0x00, 0x00, 0x00, 0x0a, 0x50,
    0x6c, 0x61, 0x79, 0x65, 0x72, 0x44, 0x61, 0x74, 0x61, 0x03, 0x00, 0x00, 0x00, 0x0b, 0x68, 0x61, 0x73, 0x41, 0x63,
    0x63, 0x65, 0x70, 0x74, 0x65, 0x64, 0x0f, 0x70, 0x65, 0x72, 0x73, 0x6f, 0x6e, 0x61, 0x6c, 0x69, 0x73, 0x65, 0x64,
    0x41, 0x64, 0x73, 0x0b, 0x61, 0x6e, 0x61, 0x6c, 0x79, 0x74, 0x69, 0x63, 0x73, 0x4f, 0x6e, 0x00, 0x00, 0x00, 0x01,
    0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x0b};
// Index of the first of the three value bytes. They sit at 101, 102 and 103 in the order accepted,
// personalised ads, analytics, and the one byte after them, at 104, ends the 105-byte example. Any
// change to the length of the example moves this index.
constexpr size_t kFirstValue = 101;

// The file the game must write for these choices: the example with its three value bytes set.
// Fixed bytes, so a fault in the game's own encoder cannot hide in what it is compared with.
std::vector<uint8_t> ConsentFileFor(bool accepted, bool personalisedAds, bool analyticsOn) {
    // Works on a copy, so the shared example stays as it is. A bool converts to exactly 0 or 1,
    // which is the byte stored. ConsentFileFor(true, true, false) gives 1, 1, 0 at 101 to 103 and
    // leaves the other 102 bytes alone.
    std::vector<uint8_t> bytes = kExample;
    bytes[kFirstValue] = accepted;
    bytes[kFirstValue + 1] = personalisedAds;
    bytes[kFirstValue + 2] = analyticsOn;
    return bytes;
}

// Checks the encoder and the reader separately against the same fixed bytes: the encoder must
// produce them and the reader must accept them. A round trip alone would pass if both sides shared
// one mistake.
TEST(ConsentFile, EveryFlagCombinationMatchesTheExampleButForItsThreeValueBytes) {
    // Guards the fixed index as well: with 105 bytes, the writes at 101 to 103 stay inside the
    // vector.
    ASSERT_EQ(kExample.size(), 105u);
    for (int bits = 0; bits < 8; ++bits) {
        // Each bit of the counter is one flag, so 0 to 7 covers all eight combinations. For
        // example 5 is binary 101, which gives true, false, true, the flags of the example itself.
        const PlayerData data{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        const std::vector<uint8_t> expected = ConsentFileFor(data.hasAccepted, data.personalisedAds, data.analyticsOn);
        EXPECT_EQ(EncodePlayerData(data), expected) << bits;
        std::string why;
        const auto back = DecodePlayerData(expected, &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(back->hasAccepted, data.hasAccepted);
        EXPECT_EQ(back->personalisedAds, data.personalisedAds);
        EXPECT_EQ(back->analyticsOn, data.analyticsOn);
    }
}

// The record lists its members in another order than the file does and names another library, so a
// reader that went by position or compared the library name would fail here.
TEST(ConsentFile, TheReaderTakesMembersByNameFromAnyLibrary) {
    sk::BoolObjectRecord record{"SomeOtherBuild, Version=2", "PlayerData",
                                {{"analyticsOn", false}, {"hasAccepted", true}, {"personalisedAds", true}}};
    std::string why;
    auto data = DecodePlayerData(sk::EncodeBoolObjectRecord(record), &why);
    ASSERT_TRUE(data) << why;
    EXPECT_TRUE(data->hasAccepted);
    EXPECT_TRUE(data->personalisedAds);
    EXPECT_FALSE(data->analyticsOn);

    // The last member in the list is personalisedAds, so this drops exactly the one that the
    // message must name. A missing member refuses the record; no default is filled in for it.
    record.members.pop_back();
    EXPECT_FALSE(DecodePlayerData(sk::EncodeBoolObjectRecord(record), &why));
    EXPECT_NE(why.find("personalisedAds"), std::string::npos) << why;
    record.className = "Other";
    EXPECT_FALSE(DecodePlayerData(sk::EncodeBoolObjectRecord(record), &why));
}

// Tests the manager alone, created by hand in a bare world with a temporary data folder, so each
// test chooses both the designer's values and the bytes on disk before the manager wakes.
class ConsentRecord : public CoreWorld {
protected:
    PersistentData* Make(bool accepted = false, bool personal = true, bool analytics = true) {
        // Holds back waking until Make returns, so the three fields are set first, as a scene
        // would set them, and the stored file is loaded over them. If loading came first, the
        // assignments below would overwrite what was read from the file.
        sk::World::WakeBatch batch(*world);
        auto* data = world->CreateGameObject(kConsentManagerName)->AddComponent<PersistentData>();
        data->hasAccepted = accepted;
        data->personalisedAds = personal;
        data->analyticsOn = analytics;
        return data;
    }
    // Joined as strings because the path operator / would discard the folder if the name began
    // with a slash.
    std::filesystem::path File() const { return std::filesystem::path(dir.path().string() + kConsentFileName); }
    void Write(const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a manager made next reads the complete file. Opening it truncates, so no bytes of a
        // longer earlier file remain.
        std::ofstream(File(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

// Starts from false, true, true. The first save turns acceptance on, the second turns personalised
// ads off, and analytics is carried along untouched, so the file must hold true, false, true. No
// temporary file may be left beside it.
TEST_F(ConsentRecord, SavesTheWholeRecordAndTheNextLaunchLoadsIt) {
    PersistentData* data = Make();
    sk::LogCapture log;
    data->SaveHasAccepted();
    data->SaveNonPersonal();
    EXPECT_TRUE(log.Contains("saved data path: " + dir.path().string()));
    std::ifstream in(File(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, ConsentFileFor(true, false, true));
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));

    RestartWorld();
    // Each value given here is the opposite of the stored one, so all three expectations can hold
    // only if the whole record came from the file.
    PersistentData* next = Make(false, true, false);
    EXPECT_TRUE(next->hasAccepted);
    EXPECT_FALSE(next->personalisedAds);
    EXPECT_TRUE(next->analyticsOn);
}

TEST_F(ConsentRecord, ADamagedFileReadsAsMissingAndIsKeptBesideIt) {
    // Cuts the 105-byte example to its first 60 bytes, well before the value bytes.
    std::vector<uint8_t> truncated(kExample.begin(), kExample.begin() + 60);
    std::vector<uint8_t> altered = kExample;
    // A value byte may be 0 or 1 only. The acceptance byte before this one is still a valid 1, so
    // the case also shows that a record which fails later on is not applied in part.
    altered[kFirstValue + 1] = 7;
    std::vector<uint8_t> oversized = kExample;
    // Four times the reader's limit, padded with the example's own last byte. The start is a valid
    // record, so the size alone must cause the refusal.
    oversized.resize(sk::kMaxObjectRecordBytes * 4, 0x0b);
    std::vector<uint8_t> trailing = kExample;
    trailing.push_back(0);
    struct Case {
        const char* what;
        // A reference, so the loop can tell the oversized case by address. The unnamed empty
        // vector in the table lives as long as the table, since brace initialisation of an
        // aggregate extends the life of a temporary bound to its member.
        const std::vector<uint8_t>& bytes;
        const char* reason;
    };
    const Case cases[] = {{"truncated", truncated, "cannot be read"},
                          {"altered", altered, "not a Boolean"},
                          {"oversized", oversized, "larger than"},
                          {"bytes after the end", trailing, "follow the end"},
                          {"empty", {}, "ends early"}};
    for (const Case& c : cases) {
        // Every case is a launch of its own, so the manager of the previous case does not count as
        // the first one. The old .damaged copy goes too, or a case could pass on the copy left by
        // the one before; removing a file that does not exist is no error.
        RestartWorld();
        std::filesystem::remove(File().string() + ".damaged");
        Write(c.bytes);
        sk::LogCapture log;
        // The example holds true, false, true, so the values false, true, true differ from it in
        // both flags checked below and any leak from a damaged file would show.
        PersistentData* data = Make(false, true, true);
        EXPECT_FALSE(data->hasAccepted) << c.what << ": the designer's values stand";
        EXPECT_TRUE(data->personalisedAds) << c.what;
        EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, c.reason)) << c.what;
        if (&c.bytes == &oversized) {
            // Refused unread: nothing of it is copied, and the file itself is left as it was.
            EXPECT_FALSE(std::filesystem::exists(File().string() + ".damaged")) << c.what;
            EXPECT_EQ(std::filesystem::file_size(File()), oversized.size()) << c.what;
            continue;
        }
        std::ifstream in(File().string() + ".damaged", std::ios::binary);
        const std::vector<uint8_t> kept{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(kept, c.bytes) << c.what;
    }
}

// A FIFO in the consent file's place once hung the game at start, reading for a writer that never
// came. It reads as a damaged file now: the designer's values stand, and saving replaces it.
TEST_F(ConsentRecord, AFifoInTheFilesPlaceIsRefusedWithoutWaiting) {
    // Nobody opens the writing end, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    // Shared between the test and the watchdog thread, hence atomic: loaded tells the watchdog to
    // stop, and rescued records that it had to step in.
    std::atomic<bool> loaded{false}, rescued{false};
    std::thread watchdog([&] {
        // Polls up to 500 times at 10 ms, so a stuck load gets about five seconds, while a normal
        // one lets the thread leave within about one poll.
        for (int i = 0; i < 500 && !loaded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (loaded) return;
        // Let the stuck reader go (a writer's end gives it end of file), so the test can fail.
        rescued = true;
        // With O_NONBLOCK, opening a FIFO for writing fails at once when no reader has it open, so
        // the watchdog cannot hang itself. That is why the descriptor is checked before it is
        // closed.
        const int writer = ::open(File().c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    });
    sk::LogCapture log;
    PersistentData* data = Make(false, true, true);
    // Set before the join, or the watchdog would sit out its full wait and report a rescue that
    // was not needed. The join also has to happen before the thread object is destroyed, which
    // would otherwise end the program.
    loaded = true;
    watchdog.join();
    EXPECT_FALSE(rescued) << "reading the consent file waited on the FIFO";
    EXPECT_FALSE(data->hasAccepted);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "a FIFO")) << "the log says what is in the file's place";
    // Starting from false, true, true, this save must put a regular file with true, true, true
    // where the FIFO was.
    data->SaveHasAccepted();
    EXPECT_TRUE(std::filesystem::is_regular_file(File()));
    std::ifstream in(File(), std::ios::binary);
    EXPECT_EQ((std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}}), ConsentFileFor(true, true, true));
}

TEST_F(ConsentRecord, TheFirstManagerStaysAndLaterCopiesGo) {
    PersistentData* first = Make();
    EXPECT_EQ(PersistentData::Instance.get(), first);
    PersistentData* second = Make();
    // The extra copy is counted only after a frame, which gives the world time to remove it.
    // Instance must name the first manager both before and after.
    world->Step(1.0f / 60);
    EXPECT_EQ(PersistentData::Instance.get(), first);
    EXPECT_EQ(world->FindObjectsOfType<PersistentData>().size(), 1u);
    (void)second;
}

// The screen itself, as shipped.
using ConsentScreen = ShippedServices;

// Merely showing the notice must not create the file, since its absence is what marks a player who
// has not yet chosen.
TEST_F(ConsentScreen, AFreshInstallationShowsTheNoticeOnly) {
    Run();
    EXPECT_TRUE(Shown(kFirst));
    EXPECT_FALSE(Shown(kSecond));
    EXPECT_FALSE(Shown(kThird));
    EXPECT_FALSE(Shown(kFourth));
    EXPECT_FALSE(Shown(kSettingsButton));
    EXPECT_FALSE(std::filesystem::exists(ConsentFile()));
}

TEST_F(ConsentScreen, WindowsLeadToEachOther) {
    Run();
    // Press itself fails on a button that is not on screen, so every step of such a chain also
    // checks that the window before it opened.
    Press(std::string(kFirst) + "/Panel/MoreInfo");
    EXPECT_FALSE(Shown(kFirst));
    EXPECT_TRUE(Shown(kSecond));
    Press(std::string(kSecond) + "/Panel/Back");
    EXPECT_TRUE(Shown(kFirst));
    Press(std::string(kFirst) + "/Panel/MoreInfo");
    Press(std::string(kSecond) + "/Panel/Next");
    EXPECT_FALSE(Shown(kSecond));
    EXPECT_TRUE(Shown(kThird));
}

TEST_F(ConsentScreen, PlayWithAnalyticsOnAcceptsAndLeavesTheSettingsButton) {
    Run();
    Press(std::string(kFirst) + "/Panel/Play");
    EXPECT_EQ(ConsentBytes(), ConsentFileFor(true, true, true));
    EXPECT_FALSE(Shown(kWindows + std::string("")) && Shown(kFirst));
    EXPECT_FALSE(Shown("ConsentScreen/Windows"));
    EXPECT_TRUE(Shown(kSettingsButton));
    // The preference is written along with the file. The test that plays with analytics off shows
    // that it can also be set while no file exists yet.
    EXPECT_EQ(prefs->GetInt(kShowBannerConsentKey), 1);

    // The next launch shows only the settings button.
    Relaunch();
    EXPECT_FALSE(Shown("ConsentScreen/Windows"));
    EXPECT_TRUE(Shown(kSettingsButton));
}

TEST_F(ConsentScreen, PlayWithAnalyticsOffAsksFirstAndSavesNothingUntilUnderstood) {
    Run();
    Press(std::string(kFirst) + "/Panel/MoreInfo");
    Press(std::string(kSecond) + "/Panel/Next");
    // Flip runs 30 frames after the press, because a switch changes its value when its slide is
    // over, not at the press.
    Flip(std::string(kThird) + "/Panel/ToggleAnalytics");
    EXPECT_FALSE(PersistentData::Instance->analyticsOn);
    Press(std::string(kThird) + "/Panel/Play");
    EXPECT_TRUE(Shown(kFourth));
    EXPECT_FALSE(Shown(kThird));
    EXPECT_FALSE(std::filesystem::exists(ConsentFile()));
    EXPECT_EQ(prefs->GetInt(kShowBannerConsentKey), 1);

    // Going back keeps analytics off, so the second Play must lead to the fourth window again.
    // Only IUnderstand writes the file, with true, true, false.
    Press(std::string(kFourth) + "/Panel/FixSettings");
    EXPECT_TRUE(Shown(kThird));
    Press(std::string(kThird) + "/Panel/Play");
    Press(std::string(kFourth) + "/Panel/IUnderstand");
    EXPECT_EQ(ConsentBytes(), ConsentFileFor(true, true, false));
    EXPECT_FALSE(Shown("ConsentScreen/Windows"));
    EXPECT_TRUE(Shown(kSettingsButton));
}

TEST_F(ConsentScreen, TheSettingsButtonReopensTheSwitchesWithTheStoredChoices) {
    Run();
    Press(std::string(kFirst) + "/Panel/Play");
    // The choices must survive this reload through the manager that stayed, so the switches below
    // show what Play accepted in the round before.
    world->scenes().LoadScene(0);  // the next round: the scene's own manager copy goes
    world->RunFrames(2);
    ASSERT_TRUE(Shown(kSettingsButton));
    Press(kSettingsButton);
    EXPECT_TRUE(Shown(kThird));
    auto* personal = At(std::string(kThird) + "/Panel/TogglePersonalisedAds")->GetComponent<ToggleControllerPersonalisedAds>();
    auto* label = At(std::string(kThird) + "/Panel/PersonalisedAdsLabel")->GetComponent<sk::Text>();
    EXPECT_TRUE(personal->isOn);
    EXPECT_EQ(label->text, ToggleControllerPersonalisedAds::kOnLabel);

    Flip(std::string(kThird) + "/Panel/TogglePersonalisedAds");
    EXPECT_FALSE(personal->isOn);
    EXPECT_EQ(label->text, ToggleControllerPersonalisedAds::kOffLabel);
    EXPECT_EQ(ConsentBytes(), ConsentFileFor(true, true, true)) << "switches alone save nothing";
    Press(std::string(kThird) + "/Panel/Save");
    EXPECT_EQ(ConsentBytes(), ConsentFileFor(true, false, true));
    EXPECT_FALSE(Shown(kThird));
}

// Escape on the switches, as a desktop player backs out: with the input and UI of a run.
class ConsentKeys : public ConsentScreen {
protected:
    // The systems are installed before Run so that the first frames of the content already pass
    // through input and UI.
    void SetUp() override {
        sk::RenderSystem::Install(*world);
        input = sk::InputSystem::Install(*world);
        sk::UiSystem::Install(*world);
        Run();
    }
    // Key down and key up each get a frame of their own, so a second call counts as a new press. A
    // test can then back out one window per call.
    void Escape() {
        input->FeedKey("Escape", true);
        world->Step(1.0f / 60);
        input->FeedKey("Escape", false);
        world->Step(1.0f / 60);
    }
    sk::InputSystem* input = nullptr;
};

TEST_F(ConsentKeys, TheSwitchesOpenedAgainCloseWithBackAndKeepTheStoredChoices) {
    Press(std::string(kFirst) + "/Panel/Play");
    ASSERT_EQ(ConsentBytes(), ConsentFileFor(true, true, true));
    auto* personal = At(std::string(kThird) + "/Panel/TogglePersonalisedAds")->GetComponent<ToggleControllerPersonalisedAds>();
    auto* label = At(std::string(kThird) + "/Panel/PersonalisedAdsLabel")->GetComponent<sk::Text>();
    // The second pass starts from what the first one left, so it also checks that backing out once
    // has not disturbed the stored choices or the switches.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "the Back button");
        Press(kSettingsButton);
        ASSERT_TRUE(Shown(kThird));
        Flip(std::string(kThird) + "/Panel/TogglePersonalisedAds");
        ASSERT_FALSE(PersistentData::Instance->personalisedAds);
        // Backed out half-way through a second slide: the slide is dropped with the change.
        Flip(std::string(kThird) + "/Panel/ToggleAnalytics");
        // Analytics is already off after the full Flip; this press starts the slide back on, and
        // the single frame below leaves it unfinished when the window closes.
        Press(std::string(kThird) + "/Panel/ToggleAnalytics");
        world->RunFrames(1);
        if (byEscape) Escape();
        else Press(std::string(kThird) + "/Panel/Back");
        EXPECT_FALSE(input->quitRequested()) << "Escape backs out of the window, not out of the game";
        EXPECT_FALSE(Shown(kThird));
        EXPECT_FALSE(Shown("ConsentScreen/Windows"));
        EXPECT_TRUE(Shown(kSettingsButton));
        EXPECT_TRUE(PersistentData::Instance->personalisedAds) << "what the switches changed is dropped";
        EXPECT_TRUE(PersistentData::Instance->analyticsOn);
        EXPECT_EQ(ConsentBytes(), ConsentFileFor(true, true, true));
        // Opened again, the switches show the stored choices, and the dropped slide stays dropped.
        Press(kSettingsButton);
        // As many frames as Flip allows for a whole slide, so one that had survived the closing
        // would finish here and change analytics.
        world->RunFrames(30);
        EXPECT_TRUE(PersistentData::Instance->analyticsOn);
        EXPECT_TRUE(personal->isOn);
        EXPECT_EQ(label->text, ToggleControllerPersonalisedAds::kOnLabel);
        EXPECT_TRUE(At(std::string(kThird) + "/Panel/ToggleAnalytics")->GetComponent<ToggleControllerAnalytics>()->isOn);
        // Closes the window so that the next pass finds the settings button on screen again.
        Press(std::string(kThird) + "/Panel/Back");
    }
}

// Before acceptance the same key retraces the path one window at a time, from third to second to
// first, instead of closing the screen, and still no file is written.
TEST_F(ConsentKeys, BeforeAcceptanceBackLeadsBackThroughTheWindowsToTheNotice) {
    Press(std::string(kFirst) + "/Panel/MoreInfo");
    Press(std::string(kSecond) + "/Panel/Next");
    ASSERT_TRUE(Shown(kThird));
    Escape();
    EXPECT_FALSE(Shown(kThird));
    EXPECT_TRUE(Shown(kSecond));
    Escape();
    EXPECT_TRUE(Shown(kFirst));
    EXPECT_FALSE(input->quitRequested());
    EXPECT_FALSE(std::filesystem::exists(ConsentFile()));
    Escape();
    EXPECT_TRUE(input->quitRequested()) << "the notice itself has no way back: Escape asks to quit";
}

TEST_F(ConsentScreen, ThePrivacyPolicyOpensInTheBrowser) {
    Run();
    std::vector<std::string> opened;
    // Replaces the launcher with one that records the address and reports success, so the test
    // starts no real browser.
    sk::Browser::Of(*world).setLauncher([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    Press(std::string(kFirst) + "/Panel/PrivacyPolicy");
    ASSERT_EQ(opened.size(), 1u);
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    EXPECT_TRUE(Shown(kFirst)) << "the notice stays";
}

TEST_F(ConsentScreen, ASwitchSlidesItsKnobAndBlendsItsTrack) {
    Run();
    Press(std::string(kFirst) + "/Panel/MoreInfo");
    Press(std::string(kSecond) + "/Panel/Next");
    world->Step(1.0f / 60);  // the window's switches start once shown
    sk::GameObject* age = At(std::string(kThird) + "/Panel/ToggleAge");
    auto* toggle = age->GetComponent<ToggleController>();
    auto* knob = age->transform()->Find("Handle")->gameObject()->GetComponent<sk::RectTransform>();
    ASSERT_TRUE(toggle->isOn);
    EXPECT_FLOAT_EQ(knob->anchoredPosition().x, toggle->onPosX());
    EXPECT_GT(toggle->onPosX(), 0);
    // The two rest positions mirror each other around the centre, and the on side is the positive
    // one.
    EXPECT_FLOAT_EQ(toggle->offPosX(), -toggle->onPosX());

    Press(std::string(kThird) + "/Panel/ToggleAge");
    world->Step(1.0f / 60);
    // Progress grows twice a frame: speed x frame time for the colour, again for the knob.
    const float t = 2 * toggle->speed / 60;
    EXPECT_NEAR(ToggleController::t(*world), t, 1e-4);
    // With a speed of 5, for example, t is 2 * 5 / 60, or 1/6; a knob going from 30 to -30 would
    // then stand at 20. The position must follow the progress after both of the frame's increases.
    EXPECT_NEAR(knob->anchoredPosition().x, std::lerp(toggle->onPosX(), toggle->offPosX(), t), 1e-3);
    EXPECT_TRUE(toggle->switching());
    world->RunFrames(30);
    EXPECT_FALSE(toggle->switching());
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(toggle->hasAccepted);
    // Progress is looked up by world and not by switch, so it has to return to 0 at the end of a
    // slide or the next one would start part of the way along.
    EXPECT_EQ(ToggleController::t(*world), 0);
    EXPECT_FLOAT_EQ(knob->anchoredPosition().x, toggle->offPosX());
}

}  // namespace
}  // namespace game::testing
