#include "pilots/pilot_catalog.h"

#include "pilots/autopilot.h"
#include "pilots/novice.h"
#include "pilots/thumb_and_hand.h"

namespace pilots {

const std::vector<std::string>& PilotNames() {
    static const std::vector<std::string> names{"autopilot", "novice"};
    return names;
}

std::unique_ptr<host::Pilot> MakePilot(const std::string& name, uint64_t seed, ScreenHand& hand) {
    if (name == "autopilot") return std::make_unique<Autopilot>(Autopilot::Plan::Fight, seed, &hand);
    if (name == "novice") return std::make_unique<ThumbAndHand>(std::make_unique<Novice>(seed), hand);
    return nullptr;
}

}  // namespace pilots
