#include "engine/core/preferences.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/log.h"

namespace sk {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value NOT NULL)";

// sqlite binds a null pointer as SQL NULL, which would turn the empty key into no key.
const char* TextOf(std::string_view text) { return text.data() != nullptr ? text.data() : ""; }

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC is safe: every statement is stepped and reset before the caller's view dies.
    sqlite3_bind_text(statement, index, TextOf(text), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Leaves a cached statement ready for its next use even on early return.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

std::string Describe(const std::filesystem::path& file, std::string_view reason) {
    return "cannot open preferences file '" + file.string() + "': " + std::string(reason);
}

}  // namespace

struct Preferences::Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* keys = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement : {upsert, select, has, remove, removeAll, keys}) sqlite3_finalize(statement);
    }
};

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& dbFile, std::string* error) {
    auto fail = [&](std::string_view reason) -> std::unique_ptr<Preferences> {
        if (error != nullptr) *error = Describe(dbFile, reason);
        return nullptr;
    };

    if (dbFile.empty()) return fail("no file name given");
    if (dbFile.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(dbFile.parent_path(), ec);
        if (ec) return fail("cannot create folder '" + dbFile.parent_path().string() + "': " + ec.message());
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(dbFile.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        sqlite3_close(raw);
        return fail(reason);
    }
    std::unique_ptr<Preferences> prefs(new Preferences(raw, dbFile));

    // sqlite quietly falls back to read-only for a write-protected file; a store that drops
    // every write must not look healthy.
    if (sqlite3_db_readonly(raw, "main") == 1) return fail("the file is read-only");

    // WAL with FULL sync: each commit is fsynced before the setter returns, and a torn
    // write at the tail of the log is discarded on the next open rather than trusted.
    char* message = nullptr;
    rc = sqlite3_exec(raw,
                      "PRAGMA busy_timeout = 2000;"
                      "PRAGMA journal_mode = WAL;"
                      "PRAGMA synchronous = FULL;",
                      nullptr, nullptr, &message);
    if (rc == SQLITE_OK) rc = sqlite3_exec(raw, kSchema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string reason = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return fail(reason);
    }

    std::string prepareError;
    if (!prefs->Prepare(&prepareError)) return fail(prepareError);
    return prefs;
}

Preferences::Preferences(sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)), statements_(std::make_unique<Statements>()) {}

Preferences::~Preferences() {
    statements_.reset();
    sqlite3_close(db_);
}

bool Preferences::Prepare(std::string* error) {
    struct Entry {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Entry entries[] = {
        {&statements_->upsert,
         "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&statements_->select, "SELECT kind, value FROM preferences WHERE key = ?1"},
        {&statements_->has, "SELECT 1 FROM preferences WHERE key = ?1"},
        {&statements_->remove, "DELETE FROM preferences WHERE key = ?1"},
        {&statements_->removeAll, "DELETE FROM preferences"},
        {&statements_->keys, "SELECT key FROM preferences ORDER BY key"},
    };
    for (const Entry& entry : entries) {
        if (sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.slot, nullptr) != SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void Preferences::RunWrite(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
    ResetOnExit reset{statement};
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        log::Error("preferences: {} '{}' failed in {}: {}", what, key, file_.string(), sqlite3_errmsg(db_));
    }
}

void Preferences::SetInt(std::string_view key, int32_t value) {
    sqlite3_stmt* statement = statements_->upsert;
    BindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int(statement, 3, value);
    RunWrite(statement, "set", key);
}

void Preferences::SetFloat(std::string_view key, float value) {
    sqlite3_stmt* statement = statements_->upsert;
    BindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Float));
    // Every float is exact as a double, so the value reads back bit for bit.
    sqlite3_bind_double(statement, 3, static_cast<double>(value));
    RunWrite(statement, "set", key);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* statement = statements_->upsert;
    BindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::String));
    BindText(statement, 3, value);
    RunWrite(statement, "set", key);
}

bool Preferences::Find(std::string_view key, Kind kind) const {
    sqlite3_stmt* statement = statements_->select;
    BindText(statement, 1, key);
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return sqlite3_column_int(statement, 0) == static_cast<int>(kind);
    if (rc != SQLITE_DONE) {
        log::Error("preferences: reading '{}' failed in {}: {}", key, file_.string(), sqlite3_errmsg(db_));
    }
    return false;
}

int32_t Preferences::GetInt(std::string_view key, int32_t fallback) const {
    ResetOnExit reset{statements_->select};
    if (!Find(key, Kind::Int)) return fallback;
    return static_cast<int32_t>(sqlite3_column_int64(statements_->select, 1));
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    ResetOnExit reset{statements_->select};
    if (!Find(key, Kind::Float)) return fallback;
    return static_cast<float>(sqlite3_column_double(statements_->select, 1));
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    sqlite3_stmt* statement = statements_->select;
    ResetOnExit reset{statement};
    if (!Find(key, Kind::String)) return std::string(fallback);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    int size = sqlite3_column_bytes(statement, 1);
    return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

bool Preferences::HasKey(std::string_view key) const {
    sqlite3_stmt* statement = statements_->has;
    ResetOnExit reset{statement};
    BindText(statement, 1, key);
    return sqlite3_step(statement) == SQLITE_ROW;
}

void Preferences::DeleteKey(std::string_view key) {
    BindText(statements_->remove, 1, key);
    RunWrite(statements_->remove, "delete", key);
}

void Preferences::DeleteAll() { RunWrite(statements_->removeAll, "delete", "*"); }

std::vector<std::string> Preferences::Keys() const {
    sqlite3_stmt* statement = statements_->keys;
    ResetOnExit reset{statement};
    std::vector<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        keys.emplace_back(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    }
    if (rc != SQLITE_DONE) log::Error("preferences: listing keys failed in {}: {}", file_.string(), sqlite3_errmsg(db_));
    return keys;
}

}  // namespace sk
