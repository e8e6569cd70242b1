#pragma once
#include <stdexcept>

#include "engine/core/temp_folder.h"

namespace sk::testing {

// The game's temporary folder, made or the test stops: a test never writes beside it.
class TempDir : public sk::TempFolder {
public:
    TempDir() : TempFolder("skyknock-test") {
        if (!made()) throw std::runtime_error("no temporary folder could be made");
    }
};

}  // namespace sk::testing
