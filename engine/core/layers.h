/*
 * Keeps layer names and collision pairs as 32-bit masks, one bit per layer, so a whole row can be
 * handed out as a single number.
 */
#pragma once
// The 32 named layers of the game and which pairs of layers collide.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;
    // The range is checked first, because shifting by a negative count or by 32 and more is
    // undefined.
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static LayerMask Everything() { return {0xFFFFFFFFu}; }
    static LayerMask Nothing() { return {0}; }
    // Of(5) gives 32, only bit 5 set. The layer must be 0 to 31.
    static LayerMask Of(int layer) { return {1u << layer}; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

class LayerTable {
public:
    LayerTable();
    static constexpr int kCount = 32;
    const std::string& name(int layer) const { return names_.at(layer); }
    void setName(int layer, std::string name) { names_.at(layer) = std::move(name); }
    int find(std::string_view name) const;  // -1 when no layer has that name
    bool collides(int a, int b) const { return (collides_[a] >> b) & 1u; }
    void setCollides(int a, int b, bool collide);
    uint32_t collisionMask(int layer) const { return collides_[layer]; }

private:
    std::array<std::string, kCount> names_;
    // Bit b of entry a tells whether a and b collide.
    std::array<uint32_t, kCount> collides_;
};

}  // namespace sk
