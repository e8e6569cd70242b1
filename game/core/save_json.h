#pragma once
// The text of stored records: compact JSON, members in declaration order, and 32-bit floats in
// the shortest form that reads back as the same float (0.1f is stored as 0.1).
#include <string>
#include <string_view>

#include "engine/core/field_codec.h"
#include "engine/core/json.h"
#include "game/core/save_records.h"

namespace game {

// Compact text of a JSON tree. A number that is exactly a 32-bit float is written as that
// float; other numbers keep their double precision. NaN and infinities have no JSON form and
// are written as null.
std::string ToCompactJson(const sk::Json& value);

// Fills a reflected record from a stored JSON object. Fields missing from the object keep
// their values and unknown members are ignored, so records written by other versions still
// load. False, with `problem` saying what was wrong and where, when the value is not an object
// or a member has the wrong kind.
bool ReadStoredRecord(const sk::TypeInfo& type, void* record, const sk::Json& stored, std::string& problem);

template <class R>
std::string RecordToJson(const R& record) {
    return ToCompactJson(sk::FieldCodec<R>::write(record));
}

// As ReadStoredRecord, but a record that cannot be read is left as it was.
template <class R>
bool RecordFromJson(const sk::Json& stored, R& record, std::string& problem) {
    R parsed = record;
    if (!ReadStoredRecord(R::StaticType(), &parsed, stored, problem)) return false;
    record = std::move(parsed);
    return true;
}

// Parses the text first; "not valid JSON" and a member given twice in one object are problems
// like any other.
bool ParseStoredJson(std::string_view text, sk::Json& out, std::string& problem);

template <class R>
bool RecordFromJson(std::string_view text, R& record, std::string& problem) {
    sk::Json stored;
    return ParseStoredJson(text, stored, problem) && RecordFromJson(stored, record, problem);
}

void LogUnreadableSaveRecord(const std::string& entry, const std::string& recordType, const std::string& problem);
void LogSaveRecordNameMismatch(const std::string& entry, const std::string& inner);

// What SetMyData implementations read their record with: the entry's JSON text into `record`,
// which is left as it was (and the reason logged) when the text cannot be read. A record with
// a `Name` of its own that differs from the entry's name still loads, with a warning.
template <class R>
bool ReadSaveRecord(const SaveDataHolder& loaded, R& record) {
    std::string problem;
    if (!RecordFromJson(std::string_view(loaded.jsondata), record, problem)) {
        LogUnreadableSaveRecord(loaded.name, R::StaticType().name, problem);
        return false;
    }
    if constexpr (requires { record.Name == loaded.name; })
        if (record.Name != loaded.name) LogSaveRecordNameMismatch(loaded.name, record.Name);
    return true;
}

}  // namespace game
