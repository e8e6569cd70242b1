// skyknock: loads the content, opens the game scene and runs the frame loop, in a window or
// headless.
#include <CLI/CLI.hpp>

#include <limits>

#include "app/game_session.h"

int main(int argc, char** argv) {
    skyknock::SessionOptions options;
    CLI::App cli{"Skyknock: ragdoll jet-pack fighters in a knockout tournament."};
    cli.add_flag("--headless", options.headless, "Run without a window or GPU (simulation, tests)");
    cli.add_option("--frames", options.frames, "Stop after N frames (default: until closed; headless: 600)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the shared random generator (default: a new one each run)");
    cli.add_option("--data-dir", options.dataDir, "Folder for saved progress and consent (default: XDG data folder)");
    cli.add_option("--content", options.contentDir, "Content folder to load (default: ./content)");
    cli.add_flag("--check-content", options.checkContent, "Validate all content, list every problem and exit");
    cli.add_option("--width", options.window.width, "Window width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", options.window.height, "Window height in pixels")->check(CLI::Range(64, 8192));
    cli.add_flag("--fullscreen", options.window.fullscreen, "Fill the screen");
    cli.add_flag("--offscreen", options.window.offscreen, "Render real pixels without a window");
    cli.add_option("--screenshot", options.window.screenshot, "Write the last frame as PNG (with --frames)");
    cli.add_flag("--autoplay", options.autoplay, "Let the autopilot fly the player's fighter");
    CLI11_PARSE(cli, argc, argv);
    options.seedGiven = seed->count() > 0;
    return skyknock::RunSession(options);
}
