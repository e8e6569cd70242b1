/*
 * Keeps data assets in the order they were added, enables each one once, and finds an asset by the
 * first matching name and a template by its exact path.
 */
#include "engine/core/asset_store.h"

namespace sk {

Asset* AssetStore::Add(std::unique_ptr<Asset> asset) {
    assets_.push_back(std::move(asset));
    return assets_.back().get();
}

void AssetStore::Enable(Asset* a) {
    if (a->enabledOnce_) return;
    a->enabledOnce_ = true;
    a->OnEnable();
}

// Goes by index and asks for the size anew, since an append may move the vector's contents.
void AssetStore::EnableAll() {
    // Enabling may create assets (appended), which are enabled in turn.
    for (size_t i = 0; i < assets_.size(); ++i) Enable(assets_[i].get());
}

void AssetStore::Remove(const Asset* asset) {
    std::erase_if(assets_, [&](const std::unique_ptr<Asset>& a) { return a.get() == asset; });
}

Asset* AssetStore::Find(std::string_view name) const {
    for (auto& a : assets_)
        if (a->name() == name) return a.get();
    return nullptr;
}

GameObject* AssetStore::FindTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second;
}

}  // namespace sk
