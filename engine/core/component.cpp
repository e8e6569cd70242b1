#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace sk {

// Through its setter, so a tool that turns a live component off or on runs OnDisable / OnEnable
// (while content loads, nothing is awake yet and the setter only records it).
SK_REFLECT(Component) { t.field("enabled", &Component::enabled_, &Component::setEnabled); }

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }
void Component::setName(std::string name) { gameObject_->setName(std::move(name)); }

void Component::setEnabled(bool enabled) {
    // Setting the same value again must not notify the world.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag is stored.
    if (gameObject_) gameObject_->world().onEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

// Registered under this component, which is how StopAllRoutines finds it.
RoutineId Component::StartRoutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllRoutines() { world().StopRoutinesOf(this); }

}  // namespace sk
