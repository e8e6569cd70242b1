#pragma once
// A durable queue of outgoing service events in one SQLite file: every push is committed before
// it returns, and an event leaves only when its removal is asked for (once the collector has
// acknowledged it), so a crash or a restart loses nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace sk {

struct QueuedEvent {
    int64_t id = 0;      // order of arrival
    std::string uid;     // unique across runs, so a collector can drop a repeat delivery
    std::string body;    // JSON object
};

class EventQueue {
public:
    // Creates the file and its folder when missing. Null (with `error`) when it cannot.
    static std::unique_ptr<EventQueue> Open(const std::filesystem::path& file, std::string* error);
    // A queue that lasts as long as the object (no data folder).
    static std::unique_ptr<EventQueue> OpenInMemory();
    // Opens an existing file without creating or changing anything, for listing.
    static std::unique_ptr<EventQueue> OpenReadOnly(const std::filesystem::path& file, std::string* error);

    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // False when the event could not be stored (the reason is logged).
    bool Push(const std::string& body);
    // The oldest events, at most `limit`.
    std::vector<QueuedEvent> Peek(size_t limit) const;
    void Remove(const std::vector<std::string>& uids);
    size_t Count() const;

    const std::filesystem::path& file() const { return file_; }

private:
    EventQueue(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    bool exec(const char* sql, std::string* error);

    sqlite3* db_;
    std::filesystem::path file_;
};

// 32 hex digits from the system's random source.
std::string NewEventUid();

}  // namespace sk
