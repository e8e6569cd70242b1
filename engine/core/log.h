#pragma once
// The one log of the engine and the game. Lines go to stderr and, once opened, to a log file;
// tests capture them to check the diagnostic texts players never see.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace sk {

enum class LogLevel { Debug, Info, Warning, Error };

const char* ToString(LogLevel level);

namespace log {

// Longer lines are cut there, saying how much was left out: far above any real line (a whole
// saved record), low enough that a runaway text cannot flood the log.
inline constexpr size_t kMaxLineBytes = 64 * 1024;

void Write(LogLevel level, std::string_view text);
void Debug(std::string_view text);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// An ordinary line the game writes at error level by habit ("MakingPages", "Weapon SMG
// Unlocked"): it keeps that level in captures and in the log file, where it is marked
// "(diagnostic)", but it is no fault, so the terminal shows it only with every line (--verbose).
void Diagnostic(std::string_view text);

// Filters what reaches stderr only; captures still see every line, so a quiet test run can
// still check its warnings.
void SetMinimumLevel(LogLevel level);
LogLevel MinimumLevel();
// Nothing reaches stderr while quiet; captures still see every line (fuzzing and soak runs,
// whose own reports go to stderr).
void SetQuiet(bool quiet);

// Also writes each line from Info up (and Debug while stderr shows it) to a file, flushed at
// every warning. The previous run's file is kept beside it ("skyknock.1.log" for
// "skyknock.log"). False with the reason when the file cannot be opened.
bool OpenFile(const std::string& path, std::string* error = nullptr);
void CloseFile();

// Formatting forms take at least one argument, so a plain message never goes through the
// format parser (a stray brace in a key name must not break a log line).
template <class A0, class... A>
void Write(LogLevel level, fmt::format_string<A0, A...> format, A0&& a0, A&&... rest) {
    Write(level, std::string_view(fmt::format(format, std::forward<A0>(a0), std::forward<A>(rest)...)));
}
template <class A0, class... A>
void Debug(fmt::format_string<A0, A...> format, A0&& a0, A&&... rest) {
    Write(LogLevel::Debug, std::string_view(fmt::format(format, std::forward<A0>(a0), std::forward<A>(rest)...)));
}
template <class A0, class... A>
void Info(fmt::format_string<A0, A...> format, A0&& a0, A&&... rest) {
    Write(LogLevel::Info, std::string_view(fmt::format(format, std::forward<A0>(a0), std::forward<A>(rest)...)));
}
template <class A0, class... A>
void Warning(fmt::format_string<A0, A...> format, A0&& a0, A&&... rest) {
    Write(LogLevel::Warning, std::string_view(fmt::format(format, std::forward<A0>(a0), std::forward<A>(rest)...)));
}
template <class A0, class... A>
void Error(fmt::format_string<A0, A...> format, A0&& a0, A&&... rest) {
    Write(LogLevel::Error, std::string_view(fmt::format(format, std::forward<A0>(a0), std::forward<A>(rest)...)));
}

template <class A0, class... A>
void Diagnostic(fmt::format_string<A0, A...> format, A0&& a0, A&&... rest) {
    Diagnostic(std::string_view(fmt::format(format, std::forward<A0>(a0), std::forward<A>(rest)...)));
}

}  // namespace log

struct LogLine {
    LogLevel level;
    std::string text;
};

struct CapturedLine;

// While alive, records every line written from any thread. Captures nest: each live capture
// sees every line written during its lifetime.
//
// A captured line is held back from the terminal: a line a capture looks for (Contains, Count,
// lines) was expected and never shows there; one that no capture looked for reaches it when the
// last capture holding it goes (or is cleared), so a test's unexpected fault still stands out.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    // Substring matches, so tests can check a message without its variable parts.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();

private:
    friend void WriteLine(LogLevel, std::string_view, bool);
    void release();

    std::vector<std::shared_ptr<CapturedLine>> lines_;
};

}  // namespace sk
