/*
 * Stores events in an SQLite table until they have been sent. Push adds a body under a fresh uid,
 * Peek reads the oldest without deleting them, and Remove deletes by uid, so an event that was
 * read but not removed turns up in the next Peek. Gated events wait for consent: Peek can leave
 * them out and RemoveGated drops them. A table lacking the gated column gains it in Open, while
 * OpenReadOnly reads its events as ungated.
 */
#include "engine/services/event_queue.h"

#include <sqlite3.h>

#include <random>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace sk {

namespace {

// AUTOINCREMENT never reuses an id, even after deletes, so ordering by id is the order of pushing.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uid TEXT NOT NULL UNIQUE,"
    " body TEXT NOT NULL,"
    " gated INTEGER NOT NULL DEFAULT 0)";

struct Statement {
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves s null, which callers test through the bool operator; finalizing
    // null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

std::unique_ptr<EventQueue> openWith(const std::string& name, int flags, std::string* error, sqlite3*& db) {
    db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open event queue '" + name + "': " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually returns a handle even when opening fails. It must be closed, but only
        // after its message has been read.
        sqlite3_close(db);
        db = nullptr;
    }
    return nullptr;
}

// SQLite would wait for ever reading a FIFO put in the queue's place.
bool regularOrMissing(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    const auto type = std::filesystem::status(file, ec).type();
    // A missing file passes because Open will create it. If the status cannot be read, the type is
    // neither of these and the file is refused.
    if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular) return true;
    if (error) *error = "event queue '" + file.string() + "' is not a regular file";
    return false;
}

}  // namespace

std::string NewEventUid() {
    std::random_device rd;
    std::uniform_int_distribution<uint32_t> dist;
    // Four 32-bit numbers, each padded to eight digits, always give 32 hex characters.
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", dist(rd), dist(rd), dist(rd), dist(rd));
}

std::unique_ptr<EventQueue> EventQueue::Open(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // A failure here is not reported by itself; opening the file then fails and fills in the
    // error.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!regularOrMissing(file, error)) return nullptr;
    sqlite3* db = nullptr;
    openWith(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, db);
    if (!db) return nullptr;
    // While another connection holds the lock, statements retry for up to 2 seconds before failing
    // as busy.
    sqlite3_busy_timeout(db, 2000);
    // From here the queue owns the handle, so the early return below closes it through the
    // destructor.
    std::unique_ptr<EventQueue> q(new EventQueue(db, file));
    if (!q->exec(kSchema, error) || !q->addGatedColumn(error)) return nullptr;
    return q;
}

std::unique_ptr<EventQueue> EventQueue::OpenInMemory() {
    sqlite3* db = nullptr;
    openWith(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr, db);
    if (!db) return nullptr;
    std::unique_ptr<EventQueue> q(new EventQueue(db, ":memory:"));
    if (!q->exec(kSchema, nullptr)) return nullptr;
    return q;
}

std::unique_ptr<EventQueue> EventQueue::OpenReadOnly(const std::filesystem::path& file, std::string* error) {
    if (!regularOrMissing(file, error)) return nullptr;
    sqlite3* db = nullptr;
    openWith(file.string(), SQLITE_OPEN_READONLY, error, db);
    if (!db) return nullptr;
    std::unique_ptr<EventQueue> q(new EventQueue(db, file));
    // A read-only file cannot be altered, so the answer is kept for Peek to choose its query by.
    q->gatedColumn_ = q->hasGatedColumn();
    return q;
}

bool EventQueue::hasGatedColumn() const {
    // A missing table yields no rows, and so also counts as having no column.
    Statement st(db_, "SELECT 1 FROM pragma_table_info('events') WHERE name = 'gated'");
    return st && sqlite3_step(st.s) == SQLITE_ROW;
}

bool EventQueue::addGatedColumn(std::string* error) {
    if (hasGatedColumn()) return true;
    // SQLite accepts a new NOT NULL column only with a default that is not null; rows already
    // there read as 0, ungated.
    return exec("ALTER TABLE events ADD COLUMN gated INTEGER NOT NULL DEFAULT 0", error);
}

EventQueue::~EventQueue() { sqlite3_close(db_); }

bool EventQueue::exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = "event queue '" + file_.string() + "': " + (message ? message : "error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool EventQueue::Push(const std::string& body, SendRule rule) {
    Statement st(db_, "INSERT INTO events (uid, body, gated) VALUES (?, ?, ?)");
    const std::string uid = NewEventUid();
    if (st) {
        sqlite3_bind_text(st.s, 1, uid.c_str(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.s, 2, body.c_str(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st.s, 3, rule == SendRule::WhileConsented ? 1 : 0);
        if (sqlite3_step(st.s) == SQLITE_DONE) return true;
    }
    log::Error("event queue '{}': cannot store an event: {}", file_.string(), sqlite3_errmsg(db_));
    return false;
}

std::vector<QueuedEvent> EventQueue::Peek(size_t limit, bool withGated) const {
    std::vector<QueuedEvent> out;
    // The constant 0 stands in for the missing column, so the loop below reads four columns in
    // each case. With ids 1, 2 (gated) and 3 and a limit of 2, withGated gives 1 and 2, otherwise
    // 1 and 3.
    const char* sql = !gatedColumn_ ? "SELECT id, uid, body, 0 FROM events ORDER BY id LIMIT ?"
                      : withGated   ? "SELECT id, uid, body, gated FROM events ORDER BY id LIMIT ?"
                                    : "SELECT id, uid, body, gated FROM events WHERE gated = 0 ORDER BY id LIMIT ?";
    Statement st(db_, sql);
    if (!st) return out;
    sqlite3_bind_int64(st.s, 1, static_cast<sqlite3_int64>(limit));
    while (sqlite3_step(st.s) == SQLITE_ROW) {
        QueuedEvent e;
        e.id = sqlite3_column_int64(st.s, 0);
        // SQLite's text is valid only until the next step, so it is copied into the event here.
        e.uid = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
        e.body = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
        e.gated = sqlite3_column_int(st.s, 3) != 0;
        out.push_back(std::move(e));
    }
    return out;
}

size_t EventQueue::RemoveGated() {
    std::string error;
    if (!gatedColumn_) return 0;
    if (!exec("DELETE FROM events WHERE gated != 0", &error)) {
        log::Error("{}: cannot delete the events waiting for consent", error);
        return 0;
    }
    return static_cast<size_t>(sqlite3_changes(db_));
}

void EventQueue::Remove(const std::vector<std::string>& uids) {
    if (uids.empty()) return;
    // One transaction: the acknowledged batch goes as a whole or not at all.
    exec("BEGIN", nullptr);
    Statement st(db_, "DELETE FROM events WHERE uid = ?");
    bool ok = static_cast<bool>(st);
    for (const std::string& uid : uids) {
        if (!ok) break;
        sqlite3_bind_text(st.s, 1, uid.c_str(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
        // A uid that is not in the table also ends in SQLITE_DONE, so repeated or already removed
        // uids do not fail the batch.
        ok = sqlite3_step(st.s) == SQLITE_DONE;
        sqlite3_reset(st.s);
    }
    if (ok) ok = exec("COMMIT", nullptr);
    if (!ok) {
        // Logged before the rollback, which would replace SQLite's message with its own result.
        log::Error("event queue '{}': cannot remove sent events: {}", file_.string(), sqlite3_errmsg(db_));
        exec("ROLLBACK", nullptr);
    }
}

size_t EventQueue::Count() const {
    Statement st(db_, "SELECT COUNT(*) FROM events");
    // A failed query also gives 0, so 0 does not prove that the queue is empty.
    if (!st || sqlite3_step(st.s) != SQLITE_ROW) return 0;
    return static_cast<size_t>(sqlite3_column_int64(st.s, 0));
}

}  // namespace sk
