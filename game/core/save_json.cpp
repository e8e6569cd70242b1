#include "game/core/save_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace game {

namespace {

void appendNumber(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    if (d == 0 && std::signbit(d)) {
        out += "-0.0";  // "-0" would read back as the integer 0 and lose its sign
        return;
    }
    char buffer[64];
    const bool isFloat = std::fabs(d) <= std::numeric_limits<float>::max() && static_cast<float>(d) == d;
    out.append(buffer, isFloat ? sk::ShortestText(buffer, static_cast<float>(d)) : sk::ShortestText(buffer, d));
}

void appendString(std::string& out, const std::string& s) {
    // Printable ASCII (names, numbers, the records inside records) needs only its quotes and
    // backslashes escaped, as the library's writer would; anything else goes through that
    // writer, which escapes control characters and replaces invalid UTF-8 rather than
    // throwing: a save must never fail half-way.
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7e; })) {
        out += sk::Json(s).dump(-1, ' ', false, sk::Json::error_handler_t::replace);
        return;
    }
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// Past the readers' depth limit a value is written as null: the text stays readable, and a
// record that deep is broken anyway.
void append(std::string& out, const sk::Json& j, int depth, bool& cut) {
    // Only objects and arrays are cut, and the root counts as depth 0: with a limit of 2, [[[1]]]
    // would be written as [[null]].
    if (j.is_structured() && depth >= sk::kMaxJsonDepth) {
        cut = true;
        out += "null";
        return;
    }
    switch (j.type()) {
        case sk::Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out += ',';
                first = false;
                appendString(out, it.key());
                out += ':';
                append(out, it.value(), depth + 1, cut);
            }
            out += '}';
            break;
        }
        case sk::Json::value_t::array: {
            out += '[';
            for (size_t i = 0; i < j.size(); ++i) {
                if (i) out += ',';
                append(out, j[i], depth + 1, cut);
            }
            out += ']';
            break;
        }
        case sk::Json::value_t::string:
            appendString(out, j.get_ref<const std::string&>());
            break;
        case sk::Json::value_t::number_float:
            appendNumber(out, j.get<double>());
            break;
        // Integers come here and not to appendNumber, since a double would round many of those
        // beyond 2^53.
        default:
            out += j.dump();
            break;
    }
}

// Stored records hold no references; anything that asks for one is a broken record.
class StoredRecordContext : public sk::LoadContext {
public:
    explicit StoredRecordContext(std::vector<sk::ContentError>& errors) : LoadContext("stored record", errors) {}
    sk::Object* resolve(const sk::Json&, std::string& error) override {
        error = "stored records hold no references";
        return nullptr;
    }
    int layer(const std::string&) const override { return -1; }
};

}  // namespace

std::string ToCompactJson(const sk::Json& value) {
    std::string out;
    bool cut = false;
    append(out, value, 0, cut);
    if (cut)
        sk::log::Error("a record nested deeper than " + std::to_string(sk::kMaxJsonDepth) +
                       " levels is written with null in place of its deepest values");
    return out;
}

bool ParseStoredJson(std::string_view text, sk::Json& out, std::string& problem) {
    sk::JsonParseError error;
    sk::JsonParseOptions options;
    // Which of two values was meant cannot be told; taking either would silently drop the other.
    options.rejectDuplicateKeys = true;
    if (sk::ParseJson(text, out, error, options)) return true;
    problem = "not valid JSON: " + error.message + (error.pointer.empty() ? "" : " at " + error.pointer);
    return false;
}

void LogUnreadableSaveRecord(const std::string& entry, const std::string& recordType, const std::string& problem) {
    sk::log::Error("save record \"" + entry + "\" cannot be read as " + recordType + " (" + problem +
                   "); the value in memory is kept");
}

void LogSaveRecordNameMismatch(const std::string& entry, const std::string& inner) {
    sk::log::Warning("save record \"" + entry + "\" names itself \"" + inner + "\" inside; it loads by the entry's name");
}

bool ReadStoredRecord(const sk::TypeInfo& type, void* record, const sk::Json& stored, std::string& problem) {
    if (!stored.is_object()) {
        problem = "expected " + type.name + " as an object, found " + sk::JsonKindName(stored);
        return false;
    }
    std::vector<sk::ContentError> errors;
    StoredRecordContext ctx(errors);
    // The walk follows the type's fields, not the stored keys: a missing key leaves its field as
    // it was, and an unknown key is ignored. Given {"b": 5}, a record with a = 1 and b = 2 ends
    // with a = 1 and b = 5.
    type.forEachField([&](const sk::FieldInfo& f, const sk::TypeInfo&) {
        auto it = stored.find(f.name);
        if (it == stored.end()) return;
        sk::LoadContext::Scope scope(ctx, f.name);
        f.read(record, *it, ctx);
    });
    // A bad field does not stop the walk, so other fields may already be written when this returns
    // false; a caller that needs the old record whole must read into a copy. Only the first error
    // is reported.
    if (errors.empty()) return true;
    problem = errors.front().pointer + ": " + errors.front().message;
    return false;
}

}  // namespace game
