#pragma once
// The player's saved progress and settings: typed values by key in one SQLite file. Every
// write commits on its own, so a crash or a kill never loses or tears a value once the
// setter has returned. One thread at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sk {

class Preferences {
public:
    // Creates missing folders and the file. On failure returns null and, if error is given,
    // says which file and why.
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& dbFile, std::string* error);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Setting a key replaces whatever it held, of any kind. A getter returns the fallback
    // when the key is missing or holds another kind.
    void SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view fallback = "") const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Sorted.
    std::vector<std::string> Keys() const;

    const std::filesystem::path& file() const { return file_; }

private:
    enum class Kind : int { Int = 0, Float = 1, String = 2 };
    struct Statements;

    Preferences(sqlite3* db, std::filesystem::path file);
    bool Prepare(std::string* error);
    // Steps a write statement to completion; failures go to the log naming the key and file.
    void RunWrite(sqlite3_stmt* statement, std::string_view what, std::string_view key);
    // Positions select_ on the key's row when it holds the given kind.
    bool Find(std::string_view key, Kind kind) const;

    sqlite3* db_;
    std::filesystem::path file_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace sk
