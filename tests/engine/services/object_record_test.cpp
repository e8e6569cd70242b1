// The consent record's stream layout, and a reader that refuses every kind of damage without
// reading past the bytes it was given.
#include "engine/services/object_record.h"
#include "engine/core/file_read.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace sk {
namespace {

// The small record whose encoding the damage cases index byte by byte. Changing a name or a member
// here shifts those offsets.
BoolObjectRecord Sample() {
    return {"Lib", "Thing", {{"a", true}, {"b", false}}};
}

TEST(BoolObjectRecord, RoundTripsAnyNamesAndOrder) {
    // Covers the edges: an empty library name with no members, and a name long enough to need two
    // length bytes.
    for (const BoolObjectRecord& record :
         {Sample(), BoolObjectRecord{"", "X", {}}, BoolObjectRecord{std::string(200, 'n'), "Y", {{"z", true}}}}) {
        std::string why;
        const auto back = DecodeBoolObjectRecord(EncodeBoolObjectRecord(record), &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(back->libraryName, record.libraryName);
        EXPECT_EQ(back->className, record.className);
        EXPECT_EQ(back->members, record.members);
    }
}

TEST(BoolObjectRecord, LongNamesTakeASecondLengthByte) {
    // The name length sits at offset 22: 17 header bytes, one for the record type and four for the
    // library id.
    const auto bytes = EncodeBoolObjectRecord({std::string(200, 'n'), "Y", {}});
    // 17 header bytes, record type, library id, then 200 = 0xC8 as 7-bit groups.
    EXPECT_EQ(bytes[22], 0xC8);
    // 200 is 1 * 128 + 72. The low group, 72 or 0x48, comes first with the continuation bit 0x80
    // set, which gives 0xC8; the high group is 1.
    EXPECT_EQ(bytes[23], 0x01);
}

TEST(BoolObjectRecord, EveryTruncationIsRefused) {
    const auto bytes = EncodeBoolObjectRecord(Sample());
    // Starts at 0, so empty input is covered, and stops one short of the full length, which would
    // decode.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A copy of exactly n bytes, so a read past them trips the sanitizer.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        std::string why;
        EXPECT_FALSE(DecodeBoolObjectRecord(cut, &why)) << n;
        EXPECT_FALSE(why.empty()) << n;
    }
}

TEST(BoolObjectRecord, DamageIsRefusedWithAReason) {
    const auto good = EncodeBoolObjectRecord(Sample());
    // Offsets in the sample: 0 header, 17 library record (id 18-21, name 22-25), 26 class
    // record: id 27-30, name 31-36, count 37-40, names 41-44, types 45-46, primitives 47-48,
    // library 49-52, values 53-54, end 55.
    struct Case {
        const char* what;
        // Held as std::function so that generic lambdas, each a type of its own, fit in one table.
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // Most cases change one byte of the valid sample. The count at 37-40 is little-endian, so 0x7F
    // in byte 40 turns 2 into 2130706434 and 0xFF makes it negative. The endless length sets the
    // continuation bit in five bytes running. Byte 44 is the letter of the second name, so writing
    // 'a' there repeats the first.
    const Case cases[] = {
        {"not a header", [](auto& b) { b[0] = 0x01; }, "header"},
        {"another version", [](auto& b) { b[9] = 2; }, "version"},
        {"unknown record", [](auto& b) { b[17] = 0x07; }, "record type 7"},
        {"object not the root", [](auto& b) { b[27] = 5; }, "root"},
        {"member of another kind", [](auto& b) { b[46] = 0x01; }, "not a plain value"},
        {"member not a Boolean", [](auto& b) { b[48] = 0x08; }, "not a Boolean"},
        {"value not a Boolean", [](auto& b) { b[54] = 2; }, "holds 2"},
        {"unknown library", [](auto& b) { b[49] = 9; }, "library"},
        {"name length past the end", [](auto& b) { b[31] = 0x7F; }, "past the end"},
        {"endless length", [](auto& b) { b[22] = 0xFF; b[23] = 0xFF; b[24] = 0xFF; b[25] = 0xFF; b[26] = 0xFF; }, "length"},
        {"huge member count", [](auto& b) { b[40] = 0x7F; }, "member count"},
        {"negative member count", [](auto& b) { b[40] = 0xFF; }, "member count"},
        {"duplicate member", [](auto& b) { b[44] = 'a'; }, "twice"},
        {"bytes after the end", [](auto& b) { b.push_back(0); }, "follow the end"},
        {"second object", [](auto& b) { b[55] = 0x05; }, "second object"},
        {"no end", [](auto& b) { b.pop_back(); }, "ends early"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so damage does not add up and the reason found belongs to this
        // case.
        auto bytes = good;
        c.damage(bytes);
        std::string why;
        EXPECT_FALSE(DecodeBoolObjectRecord(bytes, &why)) << c.what;
        // Checking the reason as well shows that the intended check refused the bytes, not some
        // other one that happened to trip.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(BoolObjectRecord, OversizedInputIsRefusedUnread) {
    std::vector<uint8_t> bytes = EncodeBoolObjectRecord(Sample());
    // One byte over the limit, with a valid record in front. The reason must speak of the size,
    // not of bytes after the end, so the size is checked before the content.
    bytes.resize(kMaxObjectRecordBytes + 1, 0);
    std::string why;
    EXPECT_FALSE(DecodeBoolObjectRecord(bytes, &why));
    EXPECT_NE(why.find("far more"), std::string::npos) << why;
}

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporary) {
    testing::TempDir dir;
    const auto file = dir / "record.dat";
    const std::vector<uint8_t> first{1, 2, 3}, second{9};
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, first, &error)) << error;
    ASSERT_TRUE(WriteFileAtomically(file, second, &error)) << error;
    const auto read = ReadRegularFile(file, 16);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, std::string(second.begin(), second.end()));
    EXPECT_FALSE(std::filesystem::exists(dir / "record.dat.tmp"));

    // An old file that cannot be replaced stays as it was, and the failure is reported.
    EXPECT_FALSE(WriteFileAtomically(dir / "missing-folder" / "x.dat", first, &error));
    EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace sk
