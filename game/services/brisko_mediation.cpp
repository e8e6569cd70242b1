#include "game/services/brisko_mediation.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(BriskoMediation) {}

void BriskoMediation::OnEnable() {
    // The reloaded scene's copy would otherwise pile up one kept object per round.
    static sk::Ref<BriskoMediation> kept;
    if (kept && kept.get() != this && &kept->world() == &world()) {
        world().Destroy(gameObject());
        return;
    }
    kept = this;
    world().DontDestroyOnLoad(gameObject());
}

}  // namespace game
