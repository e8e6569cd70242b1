#pragma once
// Programming errors that must stop the game at once, in every build, with a message that
// says what was misused: a designer's missing reference is found on the first run, not as a
// crash somewhere later.
#include <string>
#include <typeinfo>

namespace sk {

// Logs the message as an error, writes it to stderr and aborts.
[[noreturn]] void FatalError(const std::string& message);

// Reaching through an empty Ref (see ref.h).
[[noreturn]] void EmptyRefUsed(const std::string& typeName, bool destroyed);

// A C++ type's readable name ("sk::Rigidbody").
std::string DemangledName(const std::type_info& type);

}  // namespace sk
