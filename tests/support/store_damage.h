#pragma once
// Real faults in a preferences file, made the way a disk or another program makes them.
#include <filesystem>
#include <string>

struct sqlite3;

namespace sk::testing {

// Overwrites the pages that hold the preferences rows and their key index with garbage, as a
// damaged sector does; the file still opens, and every lookup then fails. The store must be
// closed.
void DamageStorePages(const std::filesystem::path& file);

// Makes SQLite refuse (with an error, like a full disk) every insert of a key matching the SQL
// LIKE pattern, from any connection, until AllowWrites.
void RefuseWritesTo(const std::filesystem::path& file, const std::string& likePattern);
void AllowWrites(const std::filesystem::path& file);

// Rewrites a row's kind as another program (or a later version) might store it.
void SetStoredKind(const std::filesystem::path& file, const std::string& key, int kind);

}  // namespace sk::testing

namespace sk::testing {

// The store's file layer failing as a full disk (or a disk error, a read-only disk) does: while
// one of these lives, every write, truncation and sync of a file whose path starts with
// `pathPrefix` fails with `sqliteError` (SQLITE_FULL, SQLITE_IOERR_WRITE, SQLITE_READONLY).
// It wraps SQLite's default file layer, so only stores opened after it was made are affected;
// Heal() lets writes through again.
class FailingStoreFiles {
public:
    FailingStoreFiles(std::filesystem::path pathPrefix, int sqliteError);
    ~FailingStoreFiles();
    FailingStoreFiles(const FailingStoreFiles&) = delete;
    FailingStoreFiles& operator=(const FailingStoreFiles&) = delete;
    void Fail(int sqliteError);
    void Heal() { Fail(0); }
    // Writes refused so far.
    int refused() const;
};

// Another program holding the store with BEGIN EXCLUSIVE, on a connection of its own, until
// this is destroyed.
class StoreHeldByAnother {
public:
    explicit StoreHeldByAnother(const std::filesystem::path& file);
    ~StoreHeldByAnother();
    StoreHeldByAnother(const StoreHeldByAnother&) = delete;
    StoreHeldByAnother& operator=(const StoreHeldByAnother&) = delete;

private:
    ::sqlite3* db_ = nullptr;
};

}  // namespace sk::testing
