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
    // Unknown: a kind this game never writes (another program's, or a damaged row).
    enum class Kind : int { Int = 0, Float = 1, String = 2, Unknown = -1 };
    // Why the last write failed, for the player's message: the store held by another program,
    // a full disk, a file or disk that takes no writes, an error of the disk, writes held by
    // this store (see HoldWrites), anything else.
    enum class WriteFailure { None, Busy, DiskFull, ReadOnly, DiskError, Held, Other };

    // Creates missing folders and the file. On failure returns null and, if error is given,
    // says which file and why. A file of zero bytes opens as an empty store, with a warning
    // that whatever it held is gone.
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& dbFile, std::string* error);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Setting a key replaces whatever it held, of any kind; true once it is committed. A write
    // never waits for another program that holds the file: it fails at once (lastWriteFailure()
    // says why) and the caller tries again later, so the frame loop is never held up. A getter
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
    // When the key's value was last written (seconds since 1970, UTC); 0 when unknown (a row
    // written before the store kept times) or the key is missing.
    int64_t WrittenAt(std::string_view key) const;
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
    // Why the latest failed write failed; None once a write has succeeded since.
    WriteFailure lastWriteFailure() const { return lastWriteFailure_; }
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
    // Reads may wait a moment for another program's lock; writes never do.
    static int OnBusy(void* self, int attempts);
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
    WriteFailure lastWriteFailure_ = WriteFailure::None;
    bool keepsTimes_ = false;
    bool writing_ = false;
};

}  // namespace sk
