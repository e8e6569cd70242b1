#pragma once
// Named attribution events for designers' wiring: a list of names and event tokens, and the
// start of the attribution service with the settings of the scene's Attribution component.
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_macros.h"
#include "game/core/singleton.h"

namespace sk {
class Attribution;
}

namespace game {

// A named event of MyAdjust's list.
struct AdjustEvent {
    SK_RECORD(AdjustEvent)
    std::string name;
    std::string token;
};

class MyAdjust : public Singleton<MyAdjust> {
    SK_OBJECT(MyAdjust, Singleton<MyAdjust>)
public:
    using AdjustEvent = game::AdjustEvent;

    std::vector<AdjustEvent> adjustEvents;
    std::map<std::string, std::string> eventDictionary;

    void InitAdjust();
    void TrackEvent(const std::string& eventName);
    void TrackEvent(const std::string& eventName, const std::map<std::string, std::string>* customValues);

    void OnEnable() override;

private:
    sk::Ref<sk::Attribution> adjustInstance_;
};

}  // namespace game
