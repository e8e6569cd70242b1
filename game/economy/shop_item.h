#pragma once
// A shop item: bought with coins or unlocked elsewhere, then selected. Items live in their
// page's list (a data asset loaded for the whole run), so the state the shop writes into them
// outlasts the shop screen.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/callback_list.h"
#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/type_macros.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/core/value_assets.h"

namespace game {

class ShopEvent;

enum class UnlockType : int32_t { CurrencyUnlock = 0, CustomUnlock = 1 };

// How pages, buttons and icon makers see an item.
class IProduct {
public:
    virtual ~IProduct() = default;
    virtual int32_t item_ID() const = 0;
    virtual std::string myName() const = 0;
    virtual int32_t myPrice() const = 0;
    virtual sk::RenderTexture* myIcon() const = 0;
    virtual void myIcon(sk::RenderTexture* texture) = 0;
    virtual sk::Sprite* MyIconSprite() const = 0;
    virtual sk::GameObject* myModel() const = 0;
    virtual sk::CallbackList<>& myOnClickedAction() = 0;
    // Appends the given callbacks' owner-bound copy; what is there stays.
    virtual void myOnClickedAction(const sk::Object* owner, std::function<void()> action) = 0;
    virtual UnlockType MyUnlockedType() const = 0;
    virtual IntValue* SelectedItem() const = 0;
    virtual void SelectedItem(IntValue* value) = 0;
    virtual bool Unlocked() const = 0;
    virtual void Unlocked(bool value) = 0;
    virtual std::array<sk::Vector3, 2> GetMyRotPos() const = 0;
};

struct ShopItem : public IProduct {
    SK_RECORD(ShopItem)
    int32_t ID = 0;
    std::string Name;
    int32_t Price = 0;  // 0 or less: free, always shows its icon
    sk::Ref<sk::GameObject> item;
    sk::Ref<sk::Material> itemMat;
    sk::Ref<sk::Sprite> icon;
    bool unlocked = false;
    sk::Ref<IntValue> GlobalCUrrency;
    sk::CallbackList<> OnClickedAction;
    UnlockType unlockType = UnlockType::CurrencyUnlock;
    sk::Ref<ShopEvent> S_OnItemUnlocked;
    sk::Ref<ShopEvent> S_OnItemSelected;
    sk::Ref<sk::RenderTexture> myTexture;
    sk::Ref<IntValue> selectedItem;

    void Buy();
    void Unlock();
    ShopItem* MeUnlocked() { return this; }
    void SetMeUp(IntValue* selected, ShopEvent* OnUnlocked, ShopEvent* onSelected, UnlockType unlType,
                 IntValue* currency);

    int32_t item_ID() const override { return ID; }
    std::string myName() const override { return Name; }
    int32_t myPrice() const override { return Price; }
    sk::RenderTexture* myIcon() const override { return myTexture.get(); }
    void myIcon(sk::RenderTexture* texture) override { myTexture = texture; }
    sk::Sprite* MyIconSprite() const override { return icon.get(); }
    sk::GameObject* myModel() const override { return item.get(); }
    sk::CallbackList<>& myOnClickedAction() override { return OnClickedAction; }
    void myOnClickedAction(const sk::Object* owner, std::function<void()> action) override {
        OnClickedAction.Add(owner, std::move(action));
    }
    UnlockType MyUnlockedType() const override { return unlockType; }
    // Out of line: a handle to IntValue needs the complete type, which this header only names.
    IntValue* SelectedItem() const override;
    void SelectedItem(IntValue* value) override;
    bool Unlocked() const override { return unlocked; }
    void Unlocked(bool value) override { unlocked = value; }
    // The model sits at the studio's spawn point, unrotated.
    std::array<sk::Vector3, 2> GetMyRotPos() const override { return {sk::Vector3(0), sk::Vector3(0)}; }

private:
    void select();
};

}  // namespace game

SK_ENUM_NAMES(game::UnlockType, {game::UnlockType::CurrencyUnlock, "CurrencyUnlock"},
              {game::UnlockType::CustomUnlock, "CustomUnlock"})
