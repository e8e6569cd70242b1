/*
 * Stores typed settings as rows of one SQLite table, one row per key, with the value's kind kept
 * beside it. Open checks the path, opens the connection, brings the table up to date and has
 * Prepare compile the statements that later calls bind, step and reset. Setters, deletes and
 * copies first ask Refused, then go through RunWrite, which records the outcome in
 * lastWriteFailure_. Getters answer with a fallback when the key is missing or of another kind. A
 * read that SQLite fails goes to ReadFailed, which holds writes, so one bad read turns later
 * changes away. RunWrite and OnBusy share writing_ to decide whether a locked file is waited for.
 */
#include "engine/core/preferences.h"

#include <sqlite3.h>

#include <limits>
#include <system_error>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/storage_sync.h"

namespace sk {
namespace {

// Spliced into the SQL text, so SQLite reads the clock itself at each write and the setters have
// no time to bind. The cast is there because strftime returns text.
constexpr const char* kNow = "CAST(strftime('%s', 'now') AS INTEGER)";

// `written`: when the row was last written, seconds since 1970; added to files made before it
// was kept, and null in their old rows.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value NOT NULL,"
    " written INTEGER)";

// How long a read waits for another program that holds the file, at most: short enough for a
// frame, long enough for a commit of our size to finish.
constexpr int kReadWaitMilliseconds = 20;

// The low byte of an extended code is its primary code, and the cases name primary codes. For
// example SQLITE_IOERR_FSYNC is 1034, and 1034 & 0xff is 10, SQLITE_IOERR, so it maps to
// DiskError. A broken constraint has no case here and becomes Other.
Preferences::WriteFailure FailureOf(int extendedCode) {
    switch (extendedCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Preferences::WriteFailure::Busy;
        case SQLITE_FULL: return Preferences::WriteFailure::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return Preferences::WriteFailure::ReadOnly;
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return Preferences::WriteFailure::DiskError;
        default: return Preferences::WriteFailure::Other;
    }
}

// False also when the query cannot be prepared; Open then tries to add the column, and the result
// of that attempt decides.
bool HasColumn(sqlite3* db, const char* column) {
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('preferences')", -1, &statement, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (name && std::string_view(name) == column) found = true;
        }
    // Reached on both paths: finalizing the null statement left by a failed prepare does nothing.
    sqlite3_finalize(statement);
    return found;
}

// sqlite binds a null pointer as SQL NULL, which would turn the empty key into no key.
const char* TextOf(std::string_view text) { return text.data() != nullptr ? text.data() : ""; }

// The length is passed explicitly, so the view needs no terminating zero and may hold zero bytes
// inside.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC is safe: every statement is stepped and reset before the caller's view dies.
    sqlite3_bind_text(statement, index, TextOf(text), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Leaves a cached statement ready for its next use even on early return.
struct ResetOnExit {
    sqlite3_stmt* statement;
    // A SELECT left on its row would keep its read transaction open. Clearing the bindings drops
    // the pointers into the caller's text, which BindText lent without a copy.
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

std::string Describe(const std::filesystem::path& file, std::string_view reason) {
    return "cannot open preferences file '" + file.string() + "': " + std::string(reason);
}

}  // namespace

// Owned by one Preferences and filled by Prepare. Slots start null, so a Prepare that stops
// halfway can still be torn down, as finalizing null does nothing.
struct Preferences::Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* copy = nullptr;
    sqlite3_stmt* same = nullptr;
    sqlite3_stmt* written = nullptr;

    ~Statements() {
        // A statement added to the struct must be added here too: sqlite3_close refuses to close a
        // connection that still has an unfinalized statement.
        for (sqlite3_stmt* statement : {upsert, select, has, remove, removeAll, keys, copy, same, written})
            sqlite3_finalize(statement);
    }
};

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& dbFile, std::string* error) {
    // Once prefs exists below, returning through this also destroys it, which closes the
    // connection. Reasons taken from SQLite are copied into strings first, since the connection's
    // message goes with it.
    auto fail = [&](std::string_view reason) -> std::unique_ptr<Preferences> {
        if (error != nullptr) *error = Describe(dbFile, reason);
        return nullptr;
    };

    // SQLite takes an empty name as a request for a temporary database that is deleted on close,
    // so settings would seem to be saved and then vanish.
    if (dbFile.empty()) return fail("no file name given");
    if (dbFile.has_parent_path()) {
        std::error_code ec;
        // The error code is tested rather than the return value, which is also false when the
        // folder already exists.
        std::filesystem::create_directories(dbFile.parent_path(), ec);
        if (ec) return fail("cannot create folder '" + dbFile.parent_path().string() + "': " + ec.message());
    }

    // A FIFO, a device or a folder in the file's place (or its log's) is no store: SQLite gives a
    // bare I/O error, or opens it and then fails every write, or waits on it. Refused before
    // SQLite looks, saying what it is, and left as it is.
    for (const char* companion : {"", "-wal", "-shm", "-journal"})
        if (auto reason = NotRegularFileReason(dbFile.string() + companion))
            return fail(*reason + "; it is left as it is");

    // Measured before SQLite opens the file, because creating the schema makes it grow. A missing
    // file is not a regular file, so a first run does not count as emptied and gives no warning.
    std::error_code sizeError;
    const bool wasEmpty = std::filesystem::is_regular_file(dbFile, sizeError) &&
                          std::filesystem::file_size(dbFile, sizeError) == 0 && !sizeError;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(dbFile.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still hands back a connection, which holds the detailed message
        // and must be closed. It is null only when SQLite could not allocate one, and closing null
        // does nothing.
        std::string reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        sqlite3_close(raw);
        return fail(reason);
    }
    // From here prefs owns the connection, so the early returns below must not close raw
    // themselves.
    std::unique_ptr<Preferences> prefs(new Preferences(raw, dbFile));

    // sqlite quietly falls back to read-only for a write-protected file; a store that drops
    // every write must not look healthy.
    if (sqlite3_db_readonly(raw, "main") == 1) return fail("the file is read-only");

    // WAL with FULL sync: each commit is fsynced before the setter returns, and a torn
    // write at the tail of the log is discarded on the next open rather than trusted.
    char* message = nullptr;
    // Installed before the first statement, so switching the journal mode and creating the table
    // can wait for a lock too. The pointer stays good after prefs is returned: the object does not
    // move when its unique_ptr does.
    sqlite3_busy_handler(raw, &Preferences::OnBusy, prefs.get());
    rc = sqlite3_exec(raw,
                      "PRAGMA journal_mode = WAL;"
                      "PRAGMA synchronous = FULL;",
                      nullptr, nullptr, &message);
    if (rc == SQLITE_OK) rc = sqlite3_exec(raw, kSchema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string reason = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return fail(reason);
    }
    // A file from before write times were kept gets the column; if it cannot take it now (held
    // by another program), it goes on without times.
    prefs->keepsTimes_ = HasColumn(raw, "written") ||
                         sqlite3_exec(raw, "ALTER TABLE preferences ADD COLUMN written INTEGER", nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
    if (wasEmpty)
        log::Warning("preferences: {} was an empty file (0 bytes): whatever it held is gone, and the game starts "
                     "as on a new installation",
                     dbFile.string());

    // Prepare comes last because SQLite compiles statements against the existing table, and
    // keepsTimes_ chooses which SQL is used.
    std::string prepareError;
    if (!prefs->Prepare(&prepareError)) return fail(prepareError);
    return prefs;
}

Preferences::Preferences(sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)), statements_(std::make_unique<Statements>()) {}

// Statements go before the connection, since sqlite3_close fails while any are left. The default
// member order of destruction would come too late, after this body.
Preferences::~Preferences() {
    statements_.reset();
    sqlite3_close(db_);
}

bool Preferences::Prepare(std::string* error) {
    struct Entry {
        sqlite3_stmt** slot;
        const char* sql;
    };
    // One upsert serves the three setters, and both variants use the same parameters: key, kind,
    // value. Kind and value are replaced together, so a key set to the integer 5 and then to a
    // string keeps one row with the new kind.
    const std::string upsert =
        keepsTimes_ ? "INSERT INTO preferences (key, kind, value, written) VALUES (?1, ?2, ?3, " + std::string(kNow) +
                          ") ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value,"
                          " written = excluded.written"
                    : "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"
                      " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    // "WHERE true" tells the parser that ON CONFLICT belongs to the INSERT, not a join.
    const std::string copy =
        keepsTimes_ ? "INSERT INTO preferences (key, kind, value, written) SELECT ?2, kind, value, " +
                          std::string(kNow) +
                          " FROM preferences WHERE key = ?1 AND true"
                          " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value,"
                          " written = excluded.written"
                    : "INSERT INTO preferences (key, kind, value) SELECT ?2, kind, value FROM preferences"
                      " WHERE key = ?1 AND true"
                      " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    // Without the time column the last query still returns a row for an existing key, holding
    // NULL, so WrittenAt needs no second path.
    const Entry entries[] = {
        {&statements_->upsert, upsert.c_str()},
        {&statements_->select, "SELECT kind, value FROM preferences WHERE key = ?1"},
        {&statements_->has, "SELECT 1 FROM preferences WHERE key = ?1"},
        {&statements_->remove, "DELETE FROM preferences WHERE key = ?1"},
        {&statements_->removeAll, "DELETE FROM preferences"},
        {&statements_->keys, "SELECT key FROM preferences ORDER BY key"},
        {&statements_->copy, copy.c_str()},
        {&statements_->same,
         "SELECT 1 FROM preferences a, preferences b WHERE a.key = ?1 AND b.key = ?2"
         " AND a.kind = b.kind AND a.value IS b.value"},
        {&statements_->written,
         keepsTimes_ ? "SELECT written FROM preferences WHERE key = ?1" : "SELECT NULL FROM preferences WHERE key = ?1"},
    };
    for (const Entry& entry : entries) {
        // The persistent flag tells SQLite that the statement will be kept and reused for long.
        // SQLite keeps its own copy of the text, so the local strings may go when this returns.
        if (sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.slot, nullptr) != SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

// Called by each changing method before it binds anything, because the bindings are only cleared
// inside RunWrite.
bool Preferences::Refused(std::string_view what, std::string_view key) {
    if (!writesHeld()) return false;
    lastWriteFailure_ = WriteFailure::Held;
    log::Warning("preferences: {} '{}' refused in {}: {}", what, key, file_.string(), holdReason_);
    return true;
}

// The caller binds the parameters first, and the text it bound must live until this returns. A
// failure is logged and recorded but does not hold later writes; the next success sets
// lastWriteFailure_ back to None.
bool Preferences::RunWrite(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
    ResetOnExit reset{statement};
    // Makes OnBusy give up at once, so a write against a locked file fails as Busy instead of
    // stalling the caller.
    writing_ = true;
    const int rc = sqlite3_step(statement);
    writing_ = false;
    if (rc != SQLITE_DONE) {
        lastWriteFailure_ = FailureOf(sqlite3_extended_errcode(db_));
        log::Error("preferences: {} '{}' failed in {}: {}", what, key, file_.string(), sqlite3_errmsg(db_));
        return false;
    }
    lastWriteFailure_ = WriteFailure::None;
    DataFolderWritten();
    return true;
}

// SQLite passes how often it has already called for this lock. Attempts 0 to 19 each sleep a
// millisecond and ask for a retry; attempt 20 returns 0, and the waiting statement fails as busy.
int Preferences::OnBusy(void* self, int attempts) {
    if (static_cast<Preferences*>(self)->writing_ || attempts >= kReadWaitMilliseconds) return 0;
    sqlite3_sleep(1);
    return 1;
}

// Gives 0 for a missing key, a row without a time, a table without the column and a failed read
// alike; SQLite reads NULL as integer 0.
int64_t Preferences::WrittenAt(std::string_view key) const {
    sqlite3_stmt* statement = statements_->written;
    ResetOnExit reset{statement};
    BindText(statement, 1, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return sqlite3_column_int64(statement, 0);
    if (rc != SQLITE_DONE) ReadFailed("reading", key);
    return 0;
}

void Preferences::HoldWrites(std::string reason) {
    if (writesHeld()) return;
    holdReason_ = reason.empty() ? std::string("writes are held") : std::move(reason);
    log::Error("preferences: nothing more is written to {} while the game runs: {}", file_.string(), holdReason_);
}

void Preferences::ReadFailed(std::string_view what, std::string_view key) const {
    // Copied at once, as SQLite may overwrite its message on the next call to the connection.
    const std::string message = sqlite3_errmsg(db_);
    log::Error("preferences: {} '{}' failed in {}: {}", what, key, file_.string(), message);
    readFailed_ = true;
    // Readers are const, yet a failed read has to stop writes: the caller was given a fallback,
    // and saving that could replace a value that is still in the file.
    const_cast<Preferences*>(this)->HoldWrites("a read failed (" + message + "), so the file may be damaged");
}

bool Preferences::SetInt(std::string_view key, int32_t value) {
    if (Refused("set", key)) return false;
    sqlite3_stmt* statement = statements_->upsert;
    BindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int(statement, 3, value);
    return RunWrite(statement, "set", key);
}

bool Preferences::SetFloat(std::string_view key, float value) {
    if (Refused("set", key)) return false;
    sqlite3_stmt* statement = statements_->upsert;
    BindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Float));
    // Every float is exact as a double, so the value reads back bit for bit.
    sqlite3_bind_double(statement, 3, static_cast<double>(value));
    return RunWrite(statement, "set", key);
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
    if (Refused("set", key)) return false;
    sqlite3_stmt* statement = statements_->upsert;
    BindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(Kind::String));
    BindText(statement, 3, value);
    return RunWrite(statement, "set", key);
}

// On a match the statement is left on its row so that the caller can read the value from column 1;
// the caller must therefore hold a ResetOnExit. Kinds are not converted: GetInt on a key stored as
// a float gets its fallback.
bool Preferences::Find(std::string_view key, Kind kind) const {
    sqlite3_stmt* statement = statements_->select;
    BindText(statement, 1, key);
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return sqlite3_column_int(statement, 0) == static_cast<int>(kind);
    if (rc != SQLITE_DONE) ReadFailed("reading", key);
    return false;
}

int32_t Preferences::GetInt(std::string_view key, int32_t fallback) const {
    ResetOnExit reset{statements_->select};
    if (!Find(key, Kind::Int)) return fallback;
    const int64_t wide = sqlite3_column_int64(statements_->select, 1);
    // SQLite integers have 64 bits, so a file changed elsewhere can hold 2147483648, one past the
    // maximum. Narrowing would give another number; the fallback is returned and the row stays as
    // it is.
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
        log::Error("preferences: '{}' in {} holds {}, beyond a 32-bit integer; read as missing", key, file_.string(),
                   wide);
        return fallback;
    }
    return static_cast<int32_t>(wide);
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
    // Asked after sqlite3_column_text, so that it counts the bytes of the text form. Using the
    // count keeps zero bytes inside the value.
    int size = sqlite3_column_bytes(statement, 1);
    return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// A failed read answers false just as a missing key does, but it also holds writes through
// ReadFailed.
bool Preferences::HasKey(std::string_view key) const {
    sqlite3_stmt* statement = statements_->has;
    ResetOnExit reset{statement};
    BindText(statement, 1, key);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReadFailed("reading", key);
    return rc == SQLITE_ROW;
}

// Steps the query itself because Find cannot tell a missing key from one of another kind. Nullopt
// means no row or a failed read; Unknown means a row whose kind number is outside the known range.
std::optional<Preferences::Kind> Preferences::KindOf(std::string_view key) const {
    sqlite3_stmt* statement = statements_->select;
    ResetOnExit reset{statement};
    BindText(statement, 1, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const int kind = sqlite3_column_int(statement, 0);
        if (kind >= 0 && kind <= static_cast<int>(Kind::String)) return static_cast<Kind>(kind);
        return Kind::Unknown;
    }
    if (rc != SQLITE_DONE) ReadFailed("reading", key);
    return std::nullopt;
}

// Deleting a key that does not exist also succeeds, as the statement completes without removing a
// row.
bool Preferences::DeleteKey(std::string_view key) {
    if (Refused("delete", key)) return false;
    BindText(statements_->remove, 1, key);
    return RunWrite(statements_->remove, "delete", key);
}

bool Preferences::DeleteAll() {
    if (Refused("delete", "*")) return false;
    return RunWrite(statements_->removeAll, "delete", "*");
}

std::vector<std::string> Preferences::Keys() const {
    sqlite3_stmt* statement = statements_->keys;
    ResetOnExit reset{statement};
    std::vector<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        keys.emplace_back(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    }
    // The loop ends on an error as well as at the end of the table; after an error the keys
    // gathered so far are still returned.
    if (rc != SQLITE_DONE) ReadFailed("listing keys", "*");
    return keys;
}

bool Preferences::CopyKey(std::string_view from, std::string_view to) {
    if (Refused("copy to", to)) return false;
    sqlite3_stmt* statement = statements_->copy;
    BindText(statement, 1, from);
    BindText(statement, 2, to);
    // Copying from a missing key selects no row, so the statement succeeds with 0 changes and this
    // returns false while lastWriteFailure_ is None.
    return RunWrite(statement, "copy to", to) && sqlite3_changes(db_) == 1;
}

// False when either key is missing, since the join then has no row. Kinds must match too: integer
// 1 and float 1.0 are equal in SQL but differ here.
bool Preferences::SameValue(std::string_view a, std::string_view b) const {
    sqlite3_stmt* statement = statements_->same;
    ResetOnExit reset{statement};
    BindText(statement, 1, a);
    BindText(statement, 2, b);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReadFailed("comparing", a);
    return rc == SQLITE_ROW;
}

// Only the first row is read: SQLite answers with the single row "ok" or with a list of problems.
// A failure here is reported through problem alone and does not hold writes.
bool Preferences::CheckIntegrity(std::string* problem) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
        if (problem) *problem = sqlite3_errmsg(db_);
        return false;
    }
    std::string first;
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        first = text ? text : "";
    } else {
        first = sqlite3_errmsg(db_);
    }
    // The row's text belongs to the statement, so it was copied into first before this.
    sqlite3_finalize(statement);
    if (first == "ok") return true;
    if (problem) *problem = first;
    return false;
}

}  // namespace sk
