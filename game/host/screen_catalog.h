#pragma once
// The game's named screens, listed once: `--screen NAME` shows one with sample progress, the
// `--screen` help and `--list-screens` are made from this list, scripts/screenshots pictures
// each, and a test holds the README's pictures and its `--screen` line to it.
#include <string>
#include <vector>

namespace host {

struct ScreenEntry {
    std::string name;     // as `--screen` takes it
    std::string note;     // what tells it from a neighbour in the help ("won in the air"), or ""
    std::string caption;  // what its picture shows, as the README describes it
    std::vector<std::string> mainTexts;  // texts the screen shows when it is right
};

class ScreenCatalog {
public:
    // In the order a new player meets them.
    static const std::vector<ScreenEntry>& All();
    static const ScreenEntry* Find(const std::string& name);
    static std::vector<std::string> Names();
    // "consent, start, ..., win (won in the air), ... or shop": the help's list.
    static std::string Listed();
};

}  // namespace host
