#pragma once
// A small binary object record: one class with named Boolean members, in the stream layout of
// the platform's object serializer (header, library, class with member types, values, end).
// The reader is strict and bounded: it never reads past the buffer, caps every length it meets,
// and says why a record was refused.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace sk {

struct BoolObjectRecord {
    std::string libraryName;
    std::string className;
    std::vector<std::pair<std::string, bool>> members;  // in stream order

    // The member's value, when the record has it.
    std::optional<bool> Get(std::string_view member) const;
};

// Files larger than this are refused unread: a real record is about a hundred bytes.
constexpr size_t kMaxObjectRecordBytes = 64 * 1024;

std::vector<uint8_t> EncodeBoolObjectRecord(const BoolObjectRecord& record);
// Null with `why` filled when the bytes are not exactly one such record.
std::optional<BoolObjectRecord> DecodeBoolObjectRecord(std::span<const uint8_t> bytes, std::string* why);

// Replaces `file` with `bytes` so that a crash leaves the old or the new contents, never a mix:
// a temporary file beside it, flushed to disk, renamed over it.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error);

}  // namespace sk
