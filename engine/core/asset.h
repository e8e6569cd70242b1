#pragma once
// A data asset: lives outside scenes for the whole run, found by name and type.
#include "engine/core/object.h"
#include "engine/core/type_macros.h"

namespace sk {

class Asset : public Object {
    SK_OBJECT(Asset, void)
public:
    static constexpr TypeKind kKind = TypeKind::Asset;
    // Called once, when the asset has been loaded (all assets are loaded before any scene).
    virtual void OnEnable() {}
    bool enabledOnce() const { return enabledOnce_; }

private:
    friend class AssetStore;
    bool enabledOnce_ = false;
};

}  // namespace sk
