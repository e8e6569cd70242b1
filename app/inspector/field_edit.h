#pragma once
// Changing one reflected field of a live object or data asset the way content loading sets it:
// the value as content writes it (JSON), read through the field's own reader, so a field with
// a setter goes through its setter and reaches the live object as a loaded value does. A value
// the field refuses changes nothing.
#include <string>

#include "engine/core/json_fwd.h"

namespace sk {
class Object;
class World;
struct FieldInfo;
struct TypeInfo;
}  // namespace sk

namespace skyknock::inspector {

// A field of a live target, found by its content name among the fields of the target's type
// and its bases (`owner` is the type that declares it).
struct LiveField {
    sk::Object* target = nullptr;
    const sk::TypeInfo* owner = nullptr;
    const sk::FieldInfo* field = nullptr;
    explicit operator bool() const { return target && owner && field; }
};
LiveField FindField(sk::Object& target, const std::string& name);

// The field's value as content writes it.
sk::Json FieldValue(const LiveField& f);
// A value as a designer reads and types it: compact JSON, each number in its shortest text
// (a float field's 0.6 reads "0.6", not the double nearest to it).
std::string ValueText(const sk::Json& value);

// Sets the field from `value`. References may name an asset ({"asset": name}), a template
// ({"template": path}) or an object of the loaded scenes by its path from a root object
// ({"object": "Player/Pelvis"}, with an optional "component"). On a refused value the field
// keeps what it held and `error` says why, as the content checker words it.
bool EditField(sk::World& world, const LiveField& f, const sk::Json& value, std::string& error);

// The same from text a designer typed: JSON, or a bare word taken as a string.
bool EditFieldFromText(sk::World& world, const LiveField& f, const std::string& text, std::string& error);

}  // namespace skyknock::inspector
