#pragma once
// Designer overrides for one simulator run: "Asset.field=value", set on the loaded data assets
// through their reflected fields, as the content loader would set them.
#include <string>
#include <vector>

namespace sk {
class World;
}

namespace skyknock::sim {

struct Override {
    std::string asset, field;
    std::string value;  // as typed: JSON (12, 0.5, true, [1, 2], {"asset": "X"}) or a bare word
};

// Splits "Asset.field=value"; false with a message when the text has not that shape.
bool ParseOverride(const std::string& text, Override& out, std::string* error);

// Sets every override on the world's assets; false with a message naming the first unknown
// asset or field, or the value the field cannot take. Nothing is set unless all apply. Changed
// assets are enabled again, so what they derive from their fields follows. Meant for freshly
// loaded content, before the first scene.
bool ApplyOverrides(sk::World& world, const std::vector<Override>& overrides, std::string* error);

}  // namespace skyknock::sim
