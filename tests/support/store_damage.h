#pragma once
// Real faults in a preferences file, made the way a disk or another program makes them.
#include <filesystem>
#include <string>

namespace sk::testing {

// Overwrites the pages that hold the preferences rows and their key index with garbage, as a
// damaged sector does; the file still opens, and every lookup then fails. The store must be
// closed.
void DamageStorePages(const std::filesystem::path& file);

// Makes SQLite refuse (with an error, like a full disk) every insert of a key matching the SQL
// LIKE pattern, from any connection, until AllowWrites.
void RefuseWritesTo(const std::filesystem::path& file, const std::string& likePattern);
void AllowWrites(const std::filesystem::path& file);

}  // namespace sk::testing
