/*
 * Converts freeze flags between their bits and the list of names used in content, and normalises
 * the direction of a ray. Reading and writing share one name table.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/type_builder.h"

namespace sk {

namespace {
// Order matters: write() walks the first six rows, the single axes, so a further name belongs
// after them.
const std::pair<uint32_t, const char*> kFreezeNames[] = {
    {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
    {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
    {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
    {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
    {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
    {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
    {RigidbodyConstraints::FreezePosition, "FreezePosition"},
    {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
    {RigidbodyConstraints::FreezeAll, "FreezeAll"},
    {RigidbodyConstraints::None, "None"},
};
}

void FieldCodec<RigidbodyConstraints>::read(RigidbodyConstraints& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.error("expected a list of freeze names such as [\"FreezePositionZ\", \"FreezeRotationX\"], found " +
                  JsonKindName(j));
        return;
    }
    // Bits gather here and reach v only at the end, so a bad entry leaves the old value whole. X
    // and Y position freezes give 2 | 4 = 6.
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope scope(ctx, i);
        bool known = false;
        if (j[i].is_string())
            for (auto& [flag, text] : kFreezeNames)
                if (j[i].get<std::string>() == text) {
                    bits |= flag;
                    known = true;
                }
        if (!known) {
            std::string options;
            for (auto& [flag, text] : kFreezeNames) options += (options.empty() ? "" : ", ") + std::string(text);
            ctx.error("expected one of {" + options + "}, found " + j[i].dump());
            return;
        }
    }
    v.bits = bits;
}

Json FieldCodec<RigidbodyConstraints>::write(const RigidbodyConstraints& v) {
    Json out = Json::array();
    // Combined flags come out as single axes: FreezeAll is written as six names, None as an empty
    // list.
    for (int i = 0; i < 6; ++i)
        if (v.bits & kFreezeNames[i].first) out.push_back(kFreezeNames[i].second);
    return out;
}

Ray::Ray(const Vector3& o, const Vector3& d) : origin(o) {
    const float len = glm::length(d);
    // A zero-length d gives a zero direction instead of a division by zero.
    direction = len > 0 ? d / len : Vector3(0);
}

}  // namespace sk
