#pragma once
// The names an enum's values have in content. Apart from field_codec.h, so a header that
// declares an enum can name its values without bringing in the JSON library; field_codec.h
// reads and writes them.
//
//   enum class Shape { Box, Sphere };
//   SK_ENUM_NAMES(Shape, {Shape::Box, "Box"}, {Shape::Sphere, "Sphere"})  // at global scope
#include <utility>
#include <vector>

namespace sk {

template <class E>
struct EnumNames;

}  // namespace sk

#define SK_ENUM_NAMES(Enum, ...)                                                  \
    template <>                                                                   \
    struct sk::EnumNames<Enum> {                                                  \
        static constexpr const char* typeName = #Enum;                            \
        static const std::vector<std::pair<Enum, const char*>>& values() {        \
            static const std::vector<std::pair<Enum, const char*>> v{__VA_ARGS__}; \
            return v;                                                             \
        }                                                                         \
    };
