#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include <spdlog/details/file_helper.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace sk {

// One line as the captures alive when it was written share it.
struct CapturedLine {
    LogLine line;
    bool forTerminal = false;  // would have shown there, had no capture held it
    bool expected = false;     // a capture looked for it
    size_t holders = 0;        // captures still holding it
};

namespace {

// One mutex guards the capture list and every capture's lines, so a capture can be read
// while another thread logs.
std::mutex& CaptureMutex() {
    // A local static is built on first use, and only once even with several threads, so logging
    // also works from the constructors of other static objects.
    static std::mutex mutex;
    return mutex;
}

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

std::atomic<LogLevel>& Minimum() {
    static std::atomic<LogLevel> level{LogLevel::Info};
    return level;
}

std::atomic<bool>& Quiet() {
    static std::atomic<bool> quiet{false};
    return quiet;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    // Reached only by a value outside the enum, which is then treated as an error.
    return spdlog::level::err;
}

// Kept out of spdlog's registry so nothing else can replace or drop it by name.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = std::make_shared<spdlog::logger>("skyknock", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        made->set_pattern("[%l] %v");
        // Lets every level through, because WriteLine has already filtered.
        made->set_level(spdlog::level::trace);
        made->flush_on(spdlog::level::warn);
        return made;
    }();
    return *logger;
}

std::mutex& FileMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold FileMutex while touching this pointer. It is null while no file is open.
std::shared_ptr<spdlog::logger>& FileLogger() {
    static std::shared_ptr<spdlog::logger> logger;
    return logger;
}

// Returns a copy of the pointer, so the logger stays alive for a thread that is writing while
// another calls CloseFile or OpenFile.
std::shared_ptr<spdlog::logger> CurrentFileLogger() {
    std::lock_guard lock(FileMutex());
    return FileLogger();
}

// One file per run, the last run's kept beside it ("skyknock.1.log"). Rotating is a rename
// and nothing else: when it cannot be done (a read-only folder, a folder in the backup's place)
// the old file is never emptied; the run's lines follow it instead, and once a run has written
// its share and still cannot rotate, it writes no more to the file.
class RunFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    RunFileSink(std::string path, size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
        std::error_code ec;
        if (std::filesystem::file_size(path_, ec) > 0 && !ec && !rotate())
            appendedTo_ = "the last run's log could not be moved aside (" + rotateError_ + "); this run's lines follow it";
        file_.open(path_, /*truncate=*/false);
    }

    // Set when the file could not be rotated at the start: the reason, for the log itself.
    const std::string& appendedTo() const { return appendedTo_; }

    static std::string BackupPath(const std::string& path) {
        const auto [base, ext] = spdlog::details::file_helper::split_by_extension(path);
        return base + ".1" + ext;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (full_) return;
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        if (written_ + formatted.size() > maxBytes_ && written_ > 0) {
            file_.close();
            if (!rotate()) {
                file_.open(path_, false);
                full_ = true;
                spdlog::memory_buf_t last;
                const std::string note = "[log] the file is full and could not be rotated (" + rotateError_ +
                                         "); no more lines are written to it in this run\n";
                last.append(note.data(), note.data() + note.size());
                file_.write(last);
                file_.flush();
                return;
            }
            file_.open(path_, false);
            written_ = 0;
        }
        file_.write(formatted);
        written_ += formatted.size();
    }
    void flush_() override { file_.flush(); }

private:
    // rename() replaces the backup in one step: there is no moment without one, and a failure
    // changes neither file.
    bool rotate() {
        if (std::rename(path_.c_str(), BackupPath(path_).c_str()) == 0) return true;
        rotateError_ = std::strerror(errno);
        return false;
    }

    std::string path_;
    size_t maxBytes_;
    spdlog::details::file_helper file_;
    size_t written_ = 0;
    bool full_ = false;
    std::string rotateError_, appendedTo_;
};

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "error";
}

// Every line goes through here; a diagnostic is an error-level line that is not a fault.
void WriteLine(LogLevel level, std::string_view text, bool diagnostic) {
    std::string cut;
    if (text.size() > log::kMaxLineBytes) {
        // Cut on a character boundary: continuation bytes of UTF-8 are 10xxxxxx.
        size_t keep = log::kMaxLineBytes;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
        cut.reserve(keep + 64);
        cut.append(text.substr(0, keep));
        cut += " [... " + std::to_string(text.size() - keep) + " more bytes left out]";
        text = cut;
    }
    const LogLevel terminal = Minimum().load(std::memory_order_relaxed);
    // A diagnostic reaches the terminal and the file as an info line would.
    const LogLevel filterAs = diagnostic ? LogLevel::Info : level;
    const bool forTerminal = filterAs >= terminal && !Quiet().load(std::memory_order_relaxed);
    bool held = false;
    {
        std::lock_guard lock(CaptureMutex());
        if (!Captures().empty()) {
            auto line = std::make_shared<CapturedLine>();
            line->line = {level, std::string(text)};
            line->forTerminal = forTerminal;
            line->holders = Captures().size();
            for (LogCapture* capture : Captures()) capture->lines_.push_back(line);
            held = true;
        }
    }
    if (forTerminal && !held) Logger().log(ToSpdlog(level), text);
    if (filterAs >= std::min(terminal, LogLevel::Info)) {
        if (auto file = CurrentFileLogger()) {
            if (diagnostic) file->log(ToSpdlog(level), "(diagnostic) {}", text);
            else file->log(ToSpdlog(level), text);
        }
    }
}

namespace log {

void Write(LogLevel level, std::string_view text) { WriteLine(level, text, false); }

bool OpenFile(const std::string& path, std::string* error) {
    try {
        // Up to 4 MB per run.
        auto sink = std::make_shared<RunFileSink>(path, 4 * 1024 * 1024);
        const std::string appended = sink->appendedTo();
        auto made = std::make_shared<spdlog::logger>("skyknock-file", std::move(sink));
        made->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        made->set_level(spdlog::level::trace);
        made->flush_on(spdlog::level::warn);
        {
            std::lock_guard lock(FileMutex());
            FileLogger() = std::move(made);
        }
        if (!appended.empty()) Warning("log file {}: {}", path, appended);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

void CloseFile() {
    // The logger is moved out under the lock but flushed after it is released, so writers do not
    // wait for the disk. A thread that fetched the logger just before may still add a line.
    std::shared_ptr<spdlog::logger> closing;
    {
        std::lock_guard lock(FileMutex());
        closing.swap(FileLogger());
    }
    if (closing) closing->flush();
}

void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
// Labelled as an error but filtered as info, so with the minimum at Warning it stays off the
// terminal.
void Diagnostic(std::string_view text) { WriteLine(LogLevel::Error, text, true); }

void SetMinimumLevel(LogLevel level) { Minimum().store(level, std::memory_order_relaxed); }
LogLevel MinimumLevel() { return Minimum().load(std::memory_order_relaxed); }
void SetQuiet(bool quiet) { Quiet().store(quiet, std::memory_order_relaxed); }

}  // namespace log

LogCapture::LogCapture() {
    std::lock_guard lock(CaptureMutex());
    // The list holds this object's address, which must stay valid until the destructor takes it
    // out.
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(CaptureMutex());
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
    release();
}

// Under the capture mutex: lets go of every line; those that no capture looked for and that the
// terminal would have shown go there now that nobody holds them.
void LogCapture::release() {
    for (const auto& held : lines_)
        if (--held->holders == 0 && held->forTerminal && !held->expected)
            Logger().log(ToSpdlog(held->line.level), held->line.text);
    lines_.clear();
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(CaptureMutex());
    std::vector<LogLine> out;
    out.reserve(lines_.size());
    for (const auto& held : lines_) {
        held->expected = true;
        out.push_back(held->line);
    }
    return out;
}

// Takes no lock of its own because Count does.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(CaptureMutex());
    bool found = false;
    for (const auto& held : lines_)
        if (held->line.level == level && held->line.text.find(text) != std::string::npos) {
            held->expected = true;
            found = true;
        }
    return found;
}

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(CaptureMutex());
    size_t n = 0;
    for (const auto& held : lines_)
        if (held->line.text.find(text) != std::string::npos) {
            held->expected = true;
            ++n;
        }
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(CaptureMutex());
    release();
}

}  // namespace sk
