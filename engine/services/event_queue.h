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
    bool gated = false;  // sent only while the player's consent allows (see SendRule)
};

// Whether an event waits for the player's consent: the progress reports do; what the game sends
// whatever the consent (the consent choice itself, ads shown) does not.
enum class SendRule { Always, WhileConsented };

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
    bool Push(const std::string& body, SendRule rule = SendRule::Always);
    // The oldest events, at most `limit`; without the gated ones unless asked for.
    std::vector<QueuedEvent> Peek(size_t limit, bool withGated = true) const;
    void Remove(const std::vector<std::string>& uids);
    // Deletes every gated event; how many went.
    size_t RemoveGated();
    size_t Count() const;

    const std::filesystem::path& file() const { return file_; }

private:
    EventQueue(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    bool exec(const char* sql, std::string* error);
    // Queues written before events had a send rule lack its column: it is added (their events
    // were never gated), or, read-only, taken as absent.
    bool hasGatedColumn() const;
    bool addGatedColumn(std::string* error);

    sqlite3* db_;
    bool gatedColumn_ = true;
    std::filesystem::path file_;
};

// 32 hex digits from the system's random source.
std::string NewEventUid();

}  // namespace sk
