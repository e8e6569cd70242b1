#pragma once
// skyknock --wiring [ASSET]: the content's event wiring, as designers placed it.
#include <filesystem>
#include <string>

namespace skyknock {

// Every event with what raises it and the listeners that answer it; with an event's name, that
// event and, call by call, the events its listeners' calls raise, to the end of the chain.
// Returns the program's exit code: 1 for a name that is no event asset.
int ShowWiring(const std::filesystem::path& contentRoot, const std::string& event);

}  // namespace skyknock
