#include "pilots/pilot_catalog.h"

#include "pilots/autopilot.h"

namespace pilots {

const std::vector<std::string>& PilotNames() {
    static const std::vector<std::string> names{"autopilot"};
    return names;
}

std::unique_ptr<host::Pilot> MakePilot(const std::string& name, uint64_t seed, ScreenHand& hand) {
    if (name == "autopilot") return std::make_unique<Autopilot>(Autopilot::Plan::Fight, seed, &hand);
    return nullptr;
}

}  // namespace pilots
