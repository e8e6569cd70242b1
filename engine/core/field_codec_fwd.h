#pragma once
// FieldCodec by name only, for a header that gives its own type a codec (declares the
// specialisation beside the type, defines its reading and writing in the .cpp) without
// bringing in the JSON library. field_codec.h holds the codecs themselves.
#include "engine/core/json_fwd.h"

namespace sk {

class CloneContext;
class LoadContext;

template <class T, class Enable = void>
struct FieldCodec;  // no codec: the type cannot be a reflected field

}  // namespace sk
