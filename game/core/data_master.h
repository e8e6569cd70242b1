#pragma once
// The legacy snapshot asset: on the first run it writes its own JSON text under "TOJSON".
// Nothing reads the snapshot back; it stays for stores written by earlier builds.
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "game/core/save_records.h"

namespace game {

inline constexpr const char* kFirstLoadKey = "FirstLoad";
inline constexpr const char* kToJsonKey = "TOJSON";

class DataMaster : public sk::Asset {
    SK_OBJECT(DataMaster, sk::Asset)
public:
    std::vector<sk::Ref<ISaveDataHolderJson>> dataContainers;

    void OnEnable() override;
};

}  // namespace game
