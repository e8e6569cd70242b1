#pragma once
// Content files read into memory, so one reading is checked and then applied as it is.
#include <map>
#include <string>

namespace sk {

// The text of content files by their place in the content folder ("assets/combat.json").
using ContentTexts = std::map<std::string, std::string>;

}  // namespace sk
