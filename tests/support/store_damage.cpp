/*
 * Spoils a SQLite preferences file in the ways a bad disk or another process would, so tests can
 * see how the store copes. Some helpers change the file itself through a short connection or raw
 * writes. FailingStoreFiles instead puts a layer between SQLite and its usual file functions,
 * which can refuse writes while reads go on. That layer is one global state and is chosen when a
 * connection opens, so it must be in place before the store opens and outlive it.
 * StoreHeldByAnother keeps a lock from a second connection.
 */
#include "tests/support/store_damage.h"

#include <sqlite3.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace sk::testing {
namespace {

// The message is copied before it is freed and the connection closed before the throw, so a
// failing statement leaves no lock on the file.
void Exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + error);
}

}  // namespace

void DamageStorePages(const std::filesystem::path& file) {
    // Page 1 is the header and schema; the table and its key index are the next two pages.
    constexpr long kPage = 4096;
    // Opening for both in and out keeps the existing bytes and fails when there is no file; out
    // alone would empty it.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + file.string());
    const std::vector<char> garbage(kPage * 2, '\xA5');
    // Pages count from 1, so page 2 starts at byte 4096 and the 8192 bytes written end with page
    // 3. Page 1 stays whole, so the file still looks like a database and the damage shows when the
    // table is read.
    f.seekp(kPage);
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// The triggers are stored in the file, so they bind every connection, the store's own included,
// until AllowWrites drops them. Both are needed because a save may insert a row or update one. The
// pattern follows SQL LIKE: "a%" refuses each key that starts with a, in either case. A second
// call before AllowWrites throws, since the triggers already exist.
void RefuseWritesTo(const std::filesystem::path& file, const std::string& likePattern) {
    const std::string when = " WHEN NEW.key LIKE '" + likePattern + "' BEGIN SELECT RAISE(ABORT, 'disk is full'); END;";
    Exec(file, "CREATE TRIGGER refuse_insert BEFORE INSERT ON preferences" + when +
                   "CREATE TRIGGER refuse_update BEFORE UPDATE ON preferences" + when);
}

void AllowWrites(const std::filesystem::path& file) {
    Exec(file, "DROP TRIGGER IF EXISTS refuse_insert; DROP TRIGGER IF EXISTS refuse_update;");
}

// Changes a row that is already there; a key that is not stored matches nothing and raises no
// error.
void SetStoredKind(const std::filesystem::path& file, const std::string& key, int kind) {
    Exec(file, "UPDATE preferences SET kind = " + std::to_string(kind) + " WHERE key = '" + key + "'");
}

}  // namespace sk::testing

namespace sk::testing {
namespace {

// One fault layer at a time; SQLite calls it from the test's thread.
struct FaultState {
    // SQLite keeps a pointer to this while it is registered, so the state must stay at one address
    // until it is unregistered.
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    std::string prefix;
    // The SQLite code that refused calls return; 0 lets everything through.
    int error = 0;
    int refused = 0;
};
FaultState* faults = nullptr;

// Our file: SQLite's own first, then what we need to tell it apart.
struct FaultFile {
    // Must stay the first member: SQLite sees only a sqlite3_file pointer to this memory, and the
    // casts below rely on the two addresses being the same.
    sqlite3_file base;
    const sqlite3_io_methods* realMethods;
    bool watched;
    sqlite3_io_methods methods;
    // The real file follows, of the size the real layer asks for.
};

// One FaultFile further on is where the real layer's own file begins; the szOsFile set in the
// constructor makes room for both.
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<FaultFile*>(f) + 1); }
FaultFile* Ours(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }

// Asked before each write, truncate and sync. SQLITE_OK means go on to the real file; any other
// result is returned to SQLite and counted, with the disk untouched.
int Refuse(sqlite3_file* f) {
    if (!faults || !Ours(f)->watched || faults->error == 0) return SQLITE_OK;
    ++faults->refused;
    return faults->error;
}

int FaultOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    FaultState& state = *static_cast<FaultState*>(vfs->pAppData);
    FaultFile* ours = Ours(file);
    // SQLite calls xClose on a file whose methods are set even when its open failed, so they stay
    // null until the open has fully succeeded.
    ours->base.pMethods = nullptr;
    const int rc = state.real->xOpen(state.real, name, Real(file), flags, outFlags);
    if (rc != SQLITE_OK || !Real(file)->pMethods) return rc;
    ours->realMethods = Real(file)->pMethods;
    // Matches by the start of the path, so the journal or "-wal" file beside a database is watched
    // with it. Temporary files come without a name and are never refused.
    ours->watched = name && std::string(name).rfind(state.prefix, 0) == 0;
    // Copying the real table keeps its iVersion, by which SQLite decides whether the shared memory
    // and fetch methods may be called at all.
    ours->methods = *ours->realMethods;
    // Each wrapper swaps our file for the real one, as the real layer would otherwise read its own
    // fields out of a FaultFile.
    ours->methods.xClose = [](sqlite3_file* f) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xClose(real);
    };
    ours->methods.xRead = [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xRead(real, out, amount, offset);
    };
    ours->methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (const int rc = Refuse(f)) return rc;
        sqlite3_file* real = Real(f);
        return real->pMethods->xWrite(real, data, amount, offset);
    };
    ours->methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        if (const int rc = Refuse(f)) return rc;
        sqlite3_file* real = Real(f);
        return real->pMethods->xTruncate(real, size);
    };
    ours->methods.xSync = [](sqlite3_file* f, int flags) {
        if (const int rc = Refuse(f)) return rc;
        sqlite3_file* real = Real(f);
        return real->pMethods->xSync(real, flags);
    };
    // From here on the calls pass straight through: sizes, locks and shared memory keep working
    // while writes are refused.
    ours->methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xFileSize(real, size);
    };
    ours->methods.xLock = [](sqlite3_file* f, int level) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xLock(real, level);
    };
    ours->methods.xUnlock = [](sqlite3_file* f, int level) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xUnlock(real, level);
    };
    ours->methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xCheckReservedLock(real, out);
    };
    ours->methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xFileControl(real, op, arg);
    };
    ours->methods.xSectorSize = [](sqlite3_file* f) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xSectorSize(real);
    };
    ours->methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xDeviceCharacteristics(real);
    };
    ours->methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xShmMap(real, region, size, extend, out);
    };
    ours->methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xShmLock(real, offset, n, flags);
    };
    ours->methods.xShmBarrier = [](sqlite3_file* f) {
        sqlite3_file* real = Real(f);
        real->pMethods->xShmBarrier(real);
    };
    ours->methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xShmUnmap(real, deleteFlag);
    };
    ours->methods.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xFetch(real, offset, amount, out);
    };
    ours->methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* p) {
        sqlite3_file* real = Real(f);
        return real->pMethods->xUnfetch(real, offset, p);
    };
    ours->base.pMethods = &ours->methods;
    return SQLITE_OK;
}

}  // namespace

FailingStoreFiles::FailingStoreFiles(std::filesystem::path pathPrefix, int sqliteError) {
    if (faults) throw std::runtime_error("one FailingStoreFiles at a time");
    auto* state = new FaultState;
    state->real = sqlite3_vfs_find(nullptr);
    // SQLite hands xOpen full paths, so a relative prefix would never match.
    state->prefix = std::filesystem::absolute(pathPrefix).string();
    state->error = sqliteError;
    // Starts as a copy of the default layer, so what is not replaced below, such as deleting a
    // file, works as usual and is not refused.
    state->vfs = *state->real;
    state->vfs.zName = "sk-failing-files";
    state->vfs.pNext = nullptr;
    state->vfs.pAppData = state;
    state->vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + state->real->szOsFile;
    state->vfs.xOpen = FaultOpen;
    faults = state;
    // The 1 makes this the default layer, so a store that names none goes through it. Connections
    // opened earlier keep the one they have.
    sqlite3_vfs_register(&state->vfs, 1);
}

FailingStoreFiles::~FailingStoreFiles() {
    // Unregistered before the delete, as SQLite would otherwise keep a pointer to freed memory.
    sqlite3_vfs_unregister(&faults->vfs);
    delete faults;
    faults = nullptr;
}

// Takes effect on files already open, since Refuse reads the code at each call; 0 heals the disk
// again.
void FailingStoreFiles::Fail(int sqliteError) { faults->error = sqliteError; }
int FailingStoreFiles::refused() const { return faults->refused; }

StoreHeldByAnother::StoreHeldByAnother(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
    // Takes the lock at once instead of at the first write, and the open transaction holds it
    // until the destructor rolls back.
    if (sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot hold " + file.string() + ": " + sqlite3_errmsg(db_));
}

StoreHeldByAnother::~StoreHeldByAnother() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

}  // namespace sk::testing
