// skyknock: loads the content, opens the game scene and runs the frame loop, in a window or
// headless.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "app/game_session.h"
#include "app/simulator/simulate.h"
#include "game/host/screen_catalog.h"
#include "pilots/pilot_catalog.h"

namespace {

// A whole number between min and max, with a message that says what is wrong with the text.
template <class T>
CLI::Validator WholeNumber(T min, T max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            // The sign is set aside only for the digits test; the number itself is parsed from the
            // whole text.
            const bool negative = !text.empty() && text[0] == '-';
            const std::string digits = negative ? text.substr(1) : text;
            // An empty text, a lone "-", "+5" and "1.5" all end here, so from_chars below sees
            // only an optional minus followed by digits.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                return "'" + text + "' is not a whole number";
            T value{};
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool parsed = ec == std::errc() && end == text.data() + text.size();
            // A failed parse can now only mean a number outside T, and the sign tells which side.
            // With 64 to 8192 as int, "63" parses and is below min, while "-99999999999" overflows
            // and is also too small. For an unsigned T from_chars takes no minus, so "-5" fails to
            // parse and gets the same message.
            if ((!parsed && negative) || (parsed && value < min))
                return text + " is too small (the least is " + std::to_string(min) + ")";
            // What is left without a parsed value is a positive overflow, such as "99999999999"
            // for an int, so it is reported with the maximum.
            if (!parsed || value > max) return text + " is too large (the most is " + std::to_string(max) + ")";
            return {};
        },
        "whole number, " + range);
}

}  // namespace

// The simulator's words are looked for first, because its arguments would not pass this parser.
// Otherwise the options are declared, parsed straight into SessionOptions, completed with what
// only the option counts can tell, and handed to RunSession, whose result is the exit code.
int main(int argc, char** argv) {
    // The balance simulator has options of its own.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "simulate" || std::string_view(argv[i]) == "--simulate")
            return skyknock::sim::SimulateMain(argc, argv);
    // The parser keeps references to this struct and to the local strings and flags below and
    // writes them during the parse, so they must all outlive it.
    skyknock::SessionOptions options;
    CLI::App cli{"Skyknock: ragdoll jet-pack fighters in a knockout tournament."};
    // The pointer is kept so that --offscreen and --watch can exclude this flag; either one
    // together with --headless is a parse error.
    auto* headless = cli.add_flag("--headless", options.headless, "Run without a window or GPU (simulation, tests)");
    cli.add_option("--frames", options.frames,
                   "Stop after N frames (default: until the window closes; --headless: " +
                       std::to_string(skyknock::kDefaultHeadlessFrames) +
                       ", --offscreen: " + std::to_string(skyknock::kDefaultOffscreenFrames) + ")")
        ->check(WholeNumber(0, std::numeric_limits<int>::max()));
    // The type is spelled out because the literal 0 is an int and the maximum a uint64_t, which
    // template deduction would not reconcile.
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the shared random generator (default: a new one each run)")
                     ->check(WholeNumber<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
    cli.add_option("--data-dir", options.dataDir, "Folder for saved progress, consent and the log (default: XDG data folder)");
    cli.add_option("--content", options.contentDir, "Content folder to load (default: ./content)");
    cli.add_flag("--check-content", options.checkContent, "Validate all content, list every problem and exit");
    std::string wiring;
    // The value is optional: --wiring alone leaves the text empty, so only the option's count
    // tells it from no --wiring at all.
    auto* wiringOption = cli.add_option("--wiring", wiring,
                                        "List every event asset with what raises it and the listeners that answer it; "
                                        "with ASSET, follow that event's calls to the end of the chain, and exit")
                             ->expected(0, 1);
    cli.add_flag("--analytics-events", options.analyticsEvents,
                 "List the analytics and attribution events waiting to be sent, and exit");
    auto* restore = cli.add_option("--restore-progress", options.restoreProgressKey,
                                   "List the saved records kept aside (unreadable, beforeReset, ...) with their coins, "
                                   "level and time; with KEY, restore that one after keeping the current record aside")
                        ->expected(0, 1);
    cli.add_option("--width", options.window.width, "Window width in pixels")->check(WholeNumber(64, 8192));
    cli.add_option("--height", options.window.height, "Window height in pixels")->check(WholeNumber(64, 8192));
    cli.add_flag("--fullscreen", options.window.fullscreen, "Fill the screen");
    cli.add_flag("--offscreen", options.window.offscreen, "Render real pixels without a window")->excludes(headless);
    cli.add_option("--screenshot", options.window.screenshot,
                   "Write the last frame as PNG (offscreen: after --frames; a window: when it closes)");
    cli.add_option("--screen", options.screen,
                   "Show one screen with sample progress: " + host::ScreenCatalog::Listed() +
                       " (with --offscreen --screenshot FILE, its picture)");
    bool listScreens = false;
    cli.add_flag("--list-screens", listScreens,
                 "List the screens --screen shows, one a line with what its picture shows, and exit");
    std::string pilotNames;
    // Joined for the help text, with the separator put before each name but the first, so two
    // names a and b give "a, b". This has to be done before --autoplay is declared, as its
    // description copies the result.
    for (const std::string& n : pilots::PilotNames()) pilotNames += (pilotNames.empty() ? "" : ", ") + n;
    std::string pilot;
    auto* autoplay =
        cli.add_option("--autoplay", pilot,
                       "Let a pilot play through the joystick and the screens' buttons: " + pilotNames +
                           " (default autopilot; novice plays as a person new to the game) (headless: a line per "
                           "round, a summary, and a check of the saved record)")
            ->expected(0, 1)
            ->check(CLI::Validator(
                [](std::string& name) -> std::string {
                    const auto& names = pilots::PilotNames();
                    // An empty name is let through because --autoplay may stand without a pilot;
                    // the session's default pilot is then used.
                    if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) return {};
                    return "no pilot called '" + name + "'";
                },
                "PILOT"));
    cli.add_option("--rounds", options.rounds,
                   "Headless autoplay: rounds to play to their end (default 5), each reported on a line")
        ->check(WholeNumber(1, 100000));
    bool simulate = false;  // handled above; listed here for --help
    cli.add_flag("--simulate", simulate, "Balance simulator: many seeded autoplay runs in parallel (skyknock simulate --help)");
    cli.add_flag("--watch", options.watch,
                 "Apply content files saved while the game runs (a window or --offscreen); a broken edit is shown "
                 "on screen and in the log, and the game keeps the last good content")
        ->excludes(headless);
    cli.add_flag("--mute", options.mute, "No sound (headless runs and the simulator never make any)");
    cli.add_flag("--verbose", options.verbose, "Show every log line on the terminal (default: warnings and errors)");
    cli.add_option("--make-icons", options.makeIcons,
                   "Photograph every shop model into DIR as square PNG icons (offscreen), and exit");
    // This macro returns from main for --help and for any bad argument, so nothing below runs on a
    // command line that was refused.
    CLI11_PARSE(cli, argc, argv);
    // Answered before RunSession, so listing the screens starts no session.
    if (listScreens) {
        // A tab parts name from caption, which keeps each line easy to split in a script.
        for (const host::ScreenEntry& s : host::ScreenCatalog::All()) std::printf("%s\t%s\n", s.name.c_str(), s.caption.c_str());
        return 0;
    }
    // Taken from the count and not from the value, since 0 is a valid seed that a user may ask
    // for.
    options.seedGiven = seed->count() > 0;
    if (wiringOption->count() > 0) options.wiring = wiring;
    options.autoplay = autoplay->count() > 0;
    // Assigned only when a name was typed, so that a bare --autoplay does not overwrite the
    // default in SessionOptions with an empty string.
    if (!pilot.empty()) options.pilot = pilot;
    options.restoreProgress = restore->count() > 0;
    return skyknock::RunSession(options);
}
