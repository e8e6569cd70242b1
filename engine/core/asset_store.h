#pragma once
// The resource store: every data asset by name and type, and every template by path.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace sk {

class GameObject;

class AssetStore {
public:
    // Takes ownership; the asset is not enabled until EnableAll (or at once when created at run time).
    Asset* Add(std::unique_ptr<Asset> asset);
    template <class T> T* Create(std::string name) {
        auto a = std::make_unique<T>();
        a->setName(std::move(name));
        T* raw = a.get();
        Add(std::move(a));
        Enable(raw);
        return raw;
    }
    void EnableAll();
    // Takes back an asset nothing refers to yet (a reload's new asset, when the reload is refused).
    void Remove(const Asset* asset);

    Asset* Find(std::string_view name) const;
    template <class T> T* Find(std::string_view name) const {
        for (auto& a : assets_)
            if (a->name() == name)
                if (auto* t = dynamic_cast<T*>(a.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto& a : assets_)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Asset>>& all() const { return assets_; }

    // Templates ("Bullet", "guns/Pistol"): the root of a stored hierarchy.
    void AddTemplate(std::string path, GameObject* root) { templates_[std::move(path)] = root; }
    GameObject* FindTemplate(std::string_view path) const;
    // The whole list at once (a content reload putting back the templates it started from).
    void SetTemplates(std::map<std::string, GameObject*, std::less<>> templates) { templates_ = std::move(templates); }
    const std::map<std::string, GameObject*, std::less<>>& templates() const { return templates_; }

private:
    void Enable(Asset* a);
    std::vector<std::unique_ptr<Asset>> assets_;
    std::map<std::string, GameObject*, std::less<>> templates_;
};

}  // namespace sk
