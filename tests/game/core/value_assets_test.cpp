/*
 * Pins how value assets are written, enabled, reset and turned into save records, and how the
 * compact JSON writer produces the text of those records. Writes through `MyValue` store first and
 * then notify, while enabling, resetting and loading change the value without telling anyone.
 * `GetMyData` and `SetMyData` are checked as a pair, on exact text and on exact float bits. The
 * last tests leave the assets aside and hold the writer to the JSON library's string output and to
 * the depth its own reader accepts.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "game/core/reference_values.h"
#include "game/core/save_json.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreWorld;
using ValueAssets = CoreWorld;

// Shared by the three value types. The callback compares the asset with the value it was handed,
// which proves the order of storing and telling; `seen` then proves that the repeated write of `a`
// was not swallowed.
template <class T, class V>
void ExpectEveryWriteNotifies(T* asset, V a, V b) {
    std::vector<V> seen;
    auto subscription1 = asset->MyValueChanged.Add([&](V v) {
        EXPECT_EQ(asset->Value, v) << "the value is stored before anyone is told";
        seen.push_back(v);
    });
    asset->MyValue(a);
    asset->MyValue(a);
    asset->MyValue(b);
    EXPECT_EQ(seen, (std::vector<V>{a, a, b}));
    EXPECT_EQ(asset->MyValue(), b);
}

TEST_F(ValueAssets, EveryWriteNotifiesEvenWithTheSameValue) {
    ExpectEveryWriteNotifies(MakeValue<IntValue>("i", true), 3, -4);
    // Both floats are exact in binary, so comparing them with == is sound.
    ExpectEveryWriteNotifies(MakeValue<FloatValue>("f", true), 0.5f, 2.0f);
    ExpectEveryWriteNotifies(MakeValue<BoolValue>("b", true), true, false);
}

// With no subscriber at all, a write must still go through.
TEST_F(ValueAssets, AWriteWithoutCallbacksOnlyStores) {
    IntValue* v = MakeValue<IntValue>("i", true);
    v->MyValue(9);
    EXPECT_EQ(v->Value, 9);
}

// The asset is built by hand here so that a stale name, a value and a default are all in place
// before `EnableAll` runs.
TEST_F(ValueAssets, EnablingNamesTheValueAndClearsOnlyUnsavableOnes) {
    struct Case {
        bool savable;
        int32_t value;
        int32_t afterEnable;
    };
    // Value 7 with default 5 tells the outcomes apart: the unsavable asset ends at 0 and the
    // savable one keeps 7, so a 5 would mean that enabling had used the default.
    for (const Case& c : {Case{false, 7, 0}, Case{true, 7, 7}}) {
        SCOPED_TRACE(c.savable);
        int notified = 0;
        auto asset = std::make_unique<IntValue>();
        asset->setName("Coins");
        asset->Name = "stale";
        asset->savable = c.savable;
        asset->Value = c.value;
        asset->defaultValue = 5;
        auto subscription2 = asset->MyValueChanged.Add([&](int) { ++notified; });
        IntValue* v = asset.get();
        world->assets().Add(std::move(asset));
        world->assets().EnableAll();
        EXPECT_EQ(v->Name, "Coins");
        EXPECT_EQ(v->Value, c.afterEnable) << "the clearing uses 0, not defaultValue";
        EXPECT_EQ(notified, 0);
    }
    // The same rule for the other types: the starting 2.5 and true are lost when unsavable, and
    // the savable flag keeps its true.
    EXPECT_EQ(MakeValue<FloatValue>("f", false, 2.5f)->Value, 0.0f);
    EXPECT_FALSE(MakeValue<BoolValue>("b", false, true)->Value);
    EXPECT_TRUE(MakeValue<BoolValue>("b2", true, true)->Value);
}

TEST_F(ValueAssets, ResetPutsBackTheFirstRunStateWithoutNotifying) {
    IntValue* i = MakeInt("i", 3, /*defaultValue=*/5);
    // Shows that a reset goes to `defaultValue` even for an unsavable asset, unlike enabling,
    // which clears to 0.
    i->savable = false;
    FloatValue* f = MakeValue<FloatValue>("f", true, 2.5f);
    BoolValue* b = MakeValue<BoolValue>("b", true, true);
    int notified = 0;
    auto subscription3 = i->MyValueChanged.Add([&](int) { ++notified; });
    auto subscription4 = f->MyValueChanged.Add([&](float) { ++notified; });
    auto subscription5 = b->MyValueChanged.Add([&](bool) { ++notified; });
    // Each type resets in its own way: the int goes from 3 to its default 5, the float from 2.5 to
    // 0, and the bool stays as it was.
    i->ResetMyData();
    f->ResetMyData();
    b->ResetMyData();
    EXPECT_EQ(i->Value, 5);
    EXPECT_EQ(f->Value, 0.0f);
    EXPECT_TRUE(b->Value) << "a flag keeps its value through a reset";
    EXPECT_EQ(notified, 0);
}

// These texts end up in players' saves, so a change in member order, spacing, escaping or letter
// case shows up here. Note the lower-case "value" of the bool record.
TEST_F(ValueAssets, StoredRecordsAreExactText) {
    IntValue* i = MakeInt("Co\"ins\\", -12);
    FloatValue* f = MakeValue<FloatValue>("Health\tFraction", true, 0.1f);
    BoolValue* b = MakeValue<BoolValue>("Gamé/Over", true, true);
    struct Case {
        ISaveDataHolderJson* asset;
        std::string name;
        std::string jsondata;
    };
    const Case cases[] = {
        {i, "Co\"ins\\", R"({"Name":"Co\"ins\\","Value":-12})"},
        {f, "Health\tFraction", R"({"Name":"Health\tFraction","Value":0.1})"},
        {b, "Gamé/Over", R"({"Name":"Gamé/Over","value":true})"},
    };
    for (const Case& c : cases) {
        const SaveDataHolder h = c.asset->GetMyData();
        EXPECT_EQ(h.name, c.name);
        EXPECT_EQ(h.jsondata, c.jsondata);
    }
}

TEST_F(ValueAssets, FloatsReadBackAsTheSameFloat) {
    FloatValue* f = MakeValue<FloatValue>("f", true);
    // Values that short decimal text easily loses: a repeating fraction, negative zero, 2^24,
    // where floats stop holding every whole number, and the smallest and largest magnitudes.
    const float cases[] = {0.1f,
                           1.0f / 3.0f,
                           -0.0f,
                           16777216.0f,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::max(),
                           -123456.789f};
    for (float value : cases) {
        SCOPED_TRACE(value);
        f->Value = value;
        const SaveDataHolder h = f->GetMyData();
        // Overwritten before loading, so a `SetMyData` that did nothing would be caught.
        f->Value = 42;
        f->SetMyData(h);
        // Bits are compared because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(f->Value), std::bit_cast<uint32_t>(value)) << h.jsondata;
    }
}

TEST_F(ValueAssets, SetMyDataAppliesReadableRecordsAndKeepsTheValueOtherwise) {
    IntValue* v = MakeInt("Coins", 0);
    int notified = 0;
    auto subscription6 = v->MyValueChanged.Add([&](int) { ++notified; });
    struct Case {
        const char* jsondata;
        int32_t expected;  // 77: the value in memory is kept
        bool logsError;
    };
    // A record that parses is applied even when the member is missing, which gives 0. Cut text, a
    // string, a fraction for an int, a top level that is no object and empty text each leave the
    // value alone and log an error.
    const Case cases[] = {
        {R"({"Name":"Coins","Value":12})", 12, false},
        {R"({"Name":"SomeoneElse","Value":13})", 13, false},  // the inner name plays no part
        {R"({"Name":"Coins"})", 0, false},                    // a missing value loads as 0
        {R"({"Value":14,"extra":[1]})", 14, false},           // unknown members are ignored
        {R"({"Name":"Coins","Value":)", 77, true},
        {R"({"Name":"Coins","Value":"12"})", 77, true},
        {R"({"Name":"Coins","Value":1.5})", 77, true},
        {R"([1,2])", 77, true},
        {"", 77, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jsondata);
        // A new capture for each case, so an error logged by an earlier one cannot count for this
        // one.
        sk::LogCapture log;
        // No readable case expects 77, so finding it afterwards means the value was left
        // untouched.
        v->Value = 77;
        v->SetMyData({"Coins", c.jsondata});
        EXPECT_EQ(v->Value, c.expected);
        EXPECT_EQ(log.Contains(sk::LogLevel::Error, "save record \"Coins\" cannot be read as IntBasic"), c.logsError);
    }
    EXPECT_EQ(notified, 0) << "loading never notifies";
}

TEST_F(ValueAssets, BoolAndFloatRecordsUseTheirOwnFieldNames) {
    BoolValue* b = MakeValue<BoolValue>("b", true);
    b->SetMyData({"b", R"({"Name":"b","value":true})"});
    EXPECT_TRUE(b->Value);
    // The flag is true from the record before, so reading false proves that the load wrote it.
    b->SetMyData({"b", R"({"Name":"b","Value":false})"});
    EXPECT_FALSE(b->Value) << "Booler's field is lower-case; without it the record loads as false";

    FloatValue* f = MakeValue<FloatValue>("f", true);
    sk::LogCapture log;
    f->SetMyData({"f", R"({"Name":"f","Value":2.25})"});
    EXPECT_EQ(f->Value, 2.25f);
    EXPECT_TRUE(log.Contains(R"(Float value: {"Name":"f","Value":2.25})"));
}

// Follows one counter: 10 becomes 11 through `AutoIncreaseByOne` with no store present, then 16
// through `IncreaseBy(5)`, which also saves.
TEST_F(ValueAssets, IncrementsWriteThroughMyValueAndIncreaseBySaves) {
    IntValue* coins = MakeInt("Coins", 10);
    std::vector<int> seen;
    auto subscription7 = coins->MyValueChanged.Add([&](int v) { seen.push_back(v); });
    coins->AutoIncreaseByOne();
    EXPECT_EQ(seen, std::vector<int>{11});

    // Marks the first run as already done; otherwise waking the store would reset the coins and
    // the 11 would be lost.
    prefs->SetInt(kFreshBuildKey, 1);
    MakeStore({coins});
    coins->IncreaseBy(5);
    EXPECT_EQ(seen, (std::vector<int>{11, 16}));
    // The inner record is stored as a string within the outer JSON, hence the escaped quotes.
    EXPECT_EQ(Stored(), R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":16}"}]})");
}

// A missing store costs the save and logs an error, but 1 + 2 still reaches the value.
TEST_F(ValueAssets, IncreaseByWithoutAStoreStillWritesTheValue) {
    IntValue* coins = MakeInt("Coins", 1);
    sk::LogCapture log;
    coins->IncreaseBy(2);
    EXPECT_EQ(coins->Value, 3);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "no save store is loaded"));
}

TEST_F(ValueAssets, FloatPairFormWritesOnlyItsOwnName) {
    FloatValue* f = MakeValue<FloatValue>("Speed", true, 1.0f);
    int notified = 0;
    auto subscription8 = f->MyValueChanged.Add([&](float) { ++notified; });
    EXPECT_EQ(f->GetSavableData(), (std::pair<std::string, float>{"Speed", 1.0f}));
    // The pair carries another name, so it is dropped: the value stays 1 and nobody is notified.
    // Only the matching pair below accounts for the one notification.
    f->SetSavable({"Other", 5.0f}, false);
    EXPECT_EQ(f->Value, 1.0f);
    f->SetSavable({"Speed", 5.0f}, true);
    EXPECT_EQ(f->Value, 5.0f);
    EXPECT_EQ(notified, 1);
}

TEST_F(ValueAssets, ReferenceValuesReadAndWriteTheirConstantOrTheirVariable) {
    // A fresh reference uses its constant, which is 0, so it can be read before anything is set
    // up.
    IntReferenceValue made;
    EXPECT_TRUE(made.UseConstant);
    EXPECT_EQ(made.Value(), 0);

    IntValue* level = MakeInt("Level", 4);
    int notified = 0;
    auto subscription9 = level->MyValueChanged.Add([&](int) { ++notified; });
    IntReferenceValue r;
    r.ConstantValue = 9;
    r.Variable = level;
    // While `UseConstant` is set, the variable is neither read nor written: 9 is read, 10 goes
    // into the constant and the level stays 4.
    EXPECT_EQ(r.Value(), 9);
    r.Value(10);
    EXPECT_EQ(r.ConstantValue, 10);
    EXPECT_EQ(level->Value, 4);
    r.UseConstant = false;
    EXPECT_EQ(r.Value(), 4);
    // Goes through the variable's notifying write, so the single notification counted below comes
    // from this 6.
    r.Value(6);
    EXPECT_EQ(level->Value, 6);
    EXPECT_EQ(notified, 1);

    FloatValue* speed = MakeValue<FloatValue>("Speed", true, 1.5f);
    FloatReferenceValue fr;
    fr.UseConstant = false;
    fr.Variable = speed;
    fr.Value(2.5f);
    EXPECT_EQ(speed->Value, 2.5f);
    fr.Variable = nullptr;
    EXPECT_EQ(fr.Value(), 0.0f) << "a variable setting without its asset reads 0";
    // Nothing is checked after this write; the test needs it only to return with no variable to
    // write to.
    fr.Value(3.0f);
}

TEST(SaveJson, CompactWriterKeepsOrderAndDoubles) {
    sk::Json j = sk::Json::object();
    // The keys are added out of alphabetical order so that a sorting writer would fail. NaN has no
    // form in JSON and is written as null.
    j["z"] = 1;
    j["a"] = sk::Json::array({0.5, 0.1, true, nullptr, "x\ny"});
    j["n"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ToCompactJson(j), R"({"z":1,"a":[0.5,0.1,true,null,"x\ny"],"n":null})");
    // Widened to double, 0.1f is 0.10000000149011612; the writer must still give the short form,
    // as the float records above expect.
    EXPECT_EQ(ToCompactJson(sk::Json(static_cast<double>(0.1f))), "0.1");
    EXPECT_EQ(ToCompactJson(sk::Json(1e300)), "1e+300");
}

// Stored texts already hold strings as the JSON library writes them; the writer's own escaping
// of plain text must not change a byte of that, for keys and values alike.
TEST(SaveJson, CompactWriterWritesStringsAsTheLibraryDoes) {
    // Covers quotes, backslashes, control characters, DEL, valid multi-byte text, and bytes that
    // are not valid UTF-8.
    const std::string texts[] = {"",
                                 "Coins",
                                 R"({"Name":"Coins","Value":3})",
                                 R"(back\slash and \" both)",
                                 "a/b ~ { } [ ] : ,",
                                 "tab\tnew\nline\x01\x1f",
                                 "del\x7f",
                                 "caf\xc3\xa9 \xe2\x82\xac",
                                 "cut \xc3",
                                 "stray \xff\xfe bytes"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // No indent and no forced ASCII, so accented letters stay as bytes; the replace handler
        // substitutes invalid bytes where the default one would throw.
        const std::string library = sk::Json(text).dump(-1, ' ', false, sk::Json::error_handler_t::replace);
        EXPECT_EQ(ToCompactJson(sk::Json(text)), library);
        sk::Json object = sk::Json::object();
        // Used as key and value at once, so both paths of the writer are compared with the
        // library's text.
        object[text] = text;
        EXPECT_EQ(ToCompactJson(object), "{" + library + ":" + library + "}");
    }
}

// The writer stops where the readers stop, so it never recurses without bound and never writes
// a text that its own reader rejects.
TEST(SaveJson, CompactWriterBoundsItsDepth) {
    // Each round moves the value so far into a new one-element array, giving 100000 levels around
    // the number 1.
    sk::Json deep = 1;
    for (int i = 0; i < 100000; ++i) deep = sk::Json::array({std::move(deep)});
    sk::LogCapture log;
    const std::string text = ToCompactJson(deep);
    // What lies below the limit becomes a single null, and every opened bracket is closed: 256
    // times "[", then null, then 256 times "]".
    std::string expected(sk::kMaxJsonDepth, '[');  // appended: chained + on temporaries trips GCC 12's bounds check
    expected.append("null").append(sk::kMaxJsonDepth, ']');
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "nested deeper than 256 levels"));
    sk::Json back;
    std::string problem;
    // The cut text sits exactly at the limit, and the reader must still accept it.
    EXPECT_TRUE(ParseStoredJson(text, back, problem)) << problem;
    // Tear the test value down level by level: its own destructor is not ours to bound.
    while (deep.is_array()) {
        // The inner value is moved out first, so the outer array dropped by the next assignment
        // holds only an emptied element and its destruction goes no deeper.
        sk::Json inner = std::move(deep[0]);
        deep = std::move(inner);
    }
}

}  // namespace
}  // namespace game
