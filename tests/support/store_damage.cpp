/*
 * Breaks a preferences file in two ways: by writing over its raw pages, or by storing triggers in
 * it that make writes fail. The triggers go in and out through a helper that opens a connection of
 * its own for each call. An SQL error is thrown with the statement that caused it.
 */
#include "tests/support/store_damage.h"

#include <sqlite3.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace sk::testing {
namespace {

void Exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // Copied before SQLite's buffer is freed, so the connection can be closed before anything is
    // thrown.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + error);
}

}  // namespace

void DamageStorePages(const std::filesystem::path& file) {
    // Page 1 is the header and schema; the table and its key index are the next two pages.
    constexpr long kPage = 4096;
    // Opening for both reading and writing keeps the existing bytes; writing alone would empty the
    // file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + file.string());
    const std::vector<char> garbage(kPage * 2, '\xA5');
    // Bytes 4096 to 12287 are overwritten, and page 1 stays whole.
    f.seekp(kPage);
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

void RefuseWritesTo(const std::filesystem::path& file, const std::string& likePattern) {
    const std::string when = " WHEN NEW.key LIKE '" + likePattern + "' BEGIN SELECT RAISE(ABORT, 'disk is full'); END;";
    // A key can be written by insert or by update, so each needs its trigger.
    Exec(file, "CREATE TRIGGER refuse_insert BEFORE INSERT ON preferences" + when +
                   "CREATE TRIGGER refuse_update BEFORE UPDATE ON preferences" + when);
}

void AllowWrites(const std::filesystem::path& file) {
    Exec(file, "DROP TRIGGER IF EXISTS refuse_insert; DROP TRIGGER IF EXISTS refuse_update;");
}

}  // namespace sk::testing
