/*
 * Looks up, blends and copies a surface look: one colour, a shading mode and two maps keyed by
 * property name. Clone relies on CopyPropertiesFromMaterial, so a new field must be added there to
 * reach the copies.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/core/type_builder.h"

namespace sk {

Color Material::GetColor(const std::string& property, Color fallback) const {
    auto it = colors.find(property);
    return it == colors.end() ? fallback : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

namespace {

// The result holds the names of both maps. With t = 0.25, a rim of 0.2 in a and 0.6 in b gives
// 0.3, while a name found only in b is taken whole, even at t = 0.
template <class T, class Mix>
std::map<std::string, T> blendMaps(const std::map<std::string, T>& a, const std::map<std::string, T>& b, Mix mix) {
    std::map<std::string, T> out;
    for (auto& [name, va] : a) {
        auto it = b.find(name);
        out[name] = it == b.end() ? va : mix(va, it->second);
    }
    for (auto& [name, vb] : b)
        if (!a.count(name)) out[name] = vb;
    return out;
}

}  // namespace

// Shading and name stay as they were. Properties that neither a nor b has are dropped, because the
// maps are replaced, not merged.
void Material::Lerp(const Material& a, const Material& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Built aside first: a or b may be this material.
    auto newColors = blendMaps(a.colors, b.colors, [t](const Color& x, const Color& y) { return Color::Lerp(x, y, t); });
    auto newFloats = blendMaps(a.floats, b.floats, [t](float x, float y) { return x + (y - x) * t; });
    color = Color::Lerp(a.color, b.color, t);
    colors = std::move(newColors);
    floats = std::move(newFloats);
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) return;
    color = other.color;
    shading = other.shading;
    colors = other.colors;
    floats = other.floats;
}

std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->setName(name() + " (Instance)");
    copy->CopyPropertiesFromMaterial(*this);
    return copy;
}

SK_REFLECT(Material) {
    SK_FIELDS(color, shading, colors, floats);
    SK_METHODS(CopyPropertiesFromMaterial);
}

}  // namespace sk
