#pragma once
// The knockout board's bookkeeping after a won round: a few seconds after the board opens it
// knocks the round's opponents out of the roster, draws the next round, asks for a save and
// gives a light haptic pulse. The badges that show the roster hook onto BoardShown.
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Transform;
}

namespace game {

class EnemyDataUIReader;
class GameEvent;
class KnockoutData;

class KnockoutDataHandler : public sk::Component {
    SK_OBJECT(KnockoutDataHandler, sk::Component)
public:
    sk::Ref<KnockoutData> knockoutData;
    sk::Ref<GameEvent> triggerSave;
    sk::Ref<sk::Transform> groupHolder;
    float calculationDelay = 5;
    // One per badge, in roster order; handed over by the board builder.
    std::vector<sk::Ref<EnemyDataUIReader>> readers;

    // Runs with `displayMoney`: false when the board first shows the roster, true right after
    // a round's opponents were knocked out (their badges then show a coin).
    sk::CallbackList<bool> BoardShown;

    void OnKnockoutOpen();
    // Applies a won round at once; OnKnockoutOpen does it after its delay.
    void ApplyRoundResult();
    bool resultPending() const { return pending_; }

    void SetMyMaterials(bool displayMOney);
    void SetDefeatedEnemies();
    // A board built after the roster was first shown catches up at once.
    void SetupEnemyDataReaders(const std::vector<sk::Ref<EnemyDataUIReader>>& reader);

    void Start() override;
    void OnDestroyRequested() override;

private:
    sk::Routine ShowRoster();
    sk::Routine Result();
    bool pending_ = false;
    bool shown_ = false;
};

}  // namespace game
