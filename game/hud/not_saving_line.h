#pragma once
// The line across the top of the screen while progress is not being saved: over every screen,
// across scene loads, and never in the way of a touch. Every save keeper shows its message
// through it (see SaveMessageView in game/core/save_keeper.h).
#include <string>

#include "engine/core/ref.h"
#include "game/core/save_keeper.h"

namespace sk {
class World;
class GameObject;
}  // namespace sk

namespace game {

class NotSavingLine : public SaveMessageView {
public:
    explicit NotSavingLine(sk::World& world) : world_(world) {}
    void Show(const std::string& message) override;
    void Hide() override;
    sk::GameObject* line() const override { return line_.get(); }

private:
    sk::World& world_;
    sk::Ref<sk::GameObject> line_;
};

}  // namespace game
