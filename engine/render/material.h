#pragma once
// A surface look: a colour plus named colour and number properties. Materials are data assets;
// renderers may also own private copies (see MeshRenderer::material).
#include <map>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/enum_names.h"

namespace sk {

enum class ShadingMode { Lit, Unlit };
}  // namespace sk
SK_ENUM_NAMES(sk::ShadingMode, {sk::ShadingMode::Lit, "Lit"}, {sk::ShadingMode::Unlit, "Unlit"})
namespace sk {

class Material : public Asset {
    SK_OBJECT(Material, Asset)
public:
    // Property names the renderer reads; others are free for game use.
    static constexpr const char* kSpecular = "specular";  // highlight strength, 0..1
    static constexpr const char* kRim = "rim";            // edge light strength, 0..1
    static constexpr const char* kEmission = "emission";  // colour added unlit
    static constexpr const char* kSkyTop = "top";          // sky gradient, zenith
    static constexpr const char* kSkyBottom = "bottom";    // sky gradient, horizon and below

    Color color;
    ShadingMode shading = ShadingMode::Lit;
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;

    bool HasColor(const std::string& property) const { return colors.count(property) > 0; }
    bool HasFloat(const std::string& property) const { return floats.count(property) > 0; }
    Color GetColor(const std::string& property, Color fallback = {}) const;
    void SetColor(const std::string& property, const Color& value) { colors[property] = value; }
    float GetFloat(const std::string& property, float fallback = 0) const;
    void SetFloat(const std::string& property, float value) { floats[property] = value; }

    // Sets the colour and every named property to the blend of a and b at t (clamped to 0..1).
    // A property that only one of them has keeps that one's value.
    void Lerp(const Material& a, const Material& b, float t);
    void CopyPropertiesFromMaterial(const Material& other);
    // A private copy with the same look, owned by the caller.
    std::unique_ptr<Material> Clone() const;
};

}  // namespace sk
