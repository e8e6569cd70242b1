#pragma once
// A problem found in content: the file, where in it, and what was expected.
#include <string>

namespace sk {

struct ContentError {
    std::string file;
    std::string pointer;  // JSON pointer inside the file
    std::string message;
    std::string toString() const;
};

}  // namespace sk
