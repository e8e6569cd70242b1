#pragma once
// The player's saved progress and settings: typed values by key in one SQLite file. Every
// write commits on its own, so a crash or a kill never loses or tears a value once the
// setter has returned. One thread at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sk {

class Preferences {
public:
    enum class Kind : int { Int = 0, Float = 1, String = 2 };

    // Creates missing folders and the file. On failure returns null and, if error is given,
    // says which file and why.
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& dbFile, std::string* error);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Setting a key replaces whatever it held, of any kind; true once it is committed. A getter
    // returns the fallback when the key is missing or holds another kind (an integer beyond 32
    // bits, written by something else, is another kind too).
    bool SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    bool SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view fallback = "") const;

    bool HasKey(std::string_view key) const;
    // What the key holds; nothing when it is missing.
    std::optional<Kind> KindOf(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Sorted.
    std::vector<std::string> Keys() const;

    // Copies the value and its kind exactly; false when `from` is missing or the write failed.
    bool CopyKey(std::string_view from, std::string_view to);
    // Both keys exist and hold the same kind and value.
    bool SameValue(std::string_view a, std::string_view b) const;

    // A failed read is not a missing key: once one has failed, `readFailed` stays true and every
    // later write is refused (the store may be damaged, and writing by what was not read would
    // destroy what is still there). Callers go on with what they hold in memory.
    bool readFailed() const { return readFailed_; }
    // Refuses every later write to this store while it is open, with the reason logged.
    void HoldWrites(std::string reason);
    bool writesHeld() const { return !holdReason_.empty(); }
    const std::string& holdReason() const { return holdReason_; }

    // SQLite's own check of the whole file; false with the first problem.
    bool CheckIntegrity(std::string* problem) const;

    const std::filesystem::path& file() const { return file_; }

private:
    struct Statements;

    Preferences(sqlite3* db, std::filesystem::path file);
    bool Prepare(std::string* error);
    // Steps a write statement to completion; failures go to the log naming the key and file.
    bool RunWrite(sqlite3_stmt* statement, std::string_view what, std::string_view key);
    bool Refused(std::string_view what, std::string_view key);
    // Positions select_ on the key's row when it holds the given kind.
    bool Find(std::string_view key, Kind kind) const;
    // Notes a failed read (rc is neither a row nor done) and holds writes from then on.
    void ReadFailed(std::string_view what, std::string_view key) const;

    sqlite3* db_;
    std::filesystem::path file_;
    std::unique_ptr<Statements> statements_;
    mutable bool readFailed_ = false;
    mutable std::string holdReason_;
};

}  // namespace sk
