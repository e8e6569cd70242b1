#pragma once
// Bools in the preferences store of the current world, kept as the integers 1 and 0.
#include <string>

namespace game {

class BriskoPrefs {
public:
    static void SetBool(const std::string& prefName, bool value);
    // True exactly when the stored integer is 1; a missing key reads as false.
    static bool GetBool(const std::string& prefName);
    // As GetBool, but a missing key is first stored as 0.
    static bool TryGetBool(const std::string& prefName);
    // Stores and returns the opposite of GetBool.
    static bool InvertBool(const std::string& prefName);
};

}  // namespace game
