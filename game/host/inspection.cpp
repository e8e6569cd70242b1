/*
 * Answers two questions about a running game without changing it: which object a picked collider
 * stands for, and who listens to each event asset. The first climbs the transform parents from the
 * collider; the second walks the asset store and copies names and listeners into a sorted list.
 * The object pointers handed out are plain ones, so they are good only while those objects live.
 */
#include "game/host/inspection.h"

#include <algorithm>

#include "engine/core/asset_store.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/core/game_event.h"
#include "game/core/game_event_listeners.h"
#include "game/core/input_manager.h"

namespace host {

sk::GameObject* PickedFighterOrGun(const sk::Collider& part) {
    sk::GameObject* hit = part.gameObject();
    if (part.isTrigger()) return hit->GetComponent<game::BulletShootHandler>() ? hit : nullptr;
    // The nearest match going up wins, so a gun parented under a fighter is found before the
    // fighter holding it.
    for (sk::Transform* t = hit->transform(); t; t = t->parent()) {
        sk::GameObject* o = t->gameObject();
        if (o->GetComponent<game::BulletShootHandler>() || o->GetComponent<game::InputManager>()) return o;
    }
    return nullptr;
}

std::vector<LiveEvent> LiveEvents(sk::World& world) {
    std::vector<LiveEvent> out;
    for (game::GameEvent* event : world.assets().FindAll<game::GameEvent>()) {
        LiveEvent e;
        e.name = event->name();
        // Walked backwards to put the newest first; references whose listener is gone are left
        // out.
        for (auto it = event->listeners.rbegin(); it != event->listeners.rend(); ++it)
            if (game::GameEventListeners* l = it->get()) e.listeners.push_back(l->gameObject());
        e.codeCallbacks = event->OnRaise.Count() + event->OnRaiseVector3.Count() + event->OnRaiseInt.Count() +
                          event->OnRaiseFloat.Count() + event->OnRaiseString.Count() + event->OnRaiseBool.Count() +
                          event->OnSomeoneDied.Count() + event->OnRaiseIntValue.Count() +
                          event->OnHealthHandlerChanged.Count() + event->OnPopupRequested.Count() +
                          event->OnTransformRequested.Count();
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const LiveEvent& a, const LiveEvent& b) { return a.name < b.name; });
    return out;
}

}  // namespace host
