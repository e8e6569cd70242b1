/*
 * Turns a pilot's name into a newly built pilot. The two complete pilots are matched first, and a
 * name that gets past them must switch one autopilot skill off or the result is null. A name added
 * to the list therefore needs its own branch in MakePilot.
 */
#include "pilots/pilot_catalog.h"

#include "pilots/autopilot.h"
#include "pilots/novice.h"
#include "pilots/thumb_and_hand.h"

namespace pilots {

const std::vector<std::string>& PilotNames() {
    // The variants are the autopilot with one skill switched off, to measure what it is worth.
    static const std::vector<std::string> names{"autopilot", "novice", "no-dodge", "no-cover", "wander"};
    return names;
}

std::unique_ptr<host::Pilot> MakePilot(const std::string& name, uint64_t seed, ScreenHand& hand) {
    if (name == "autopilot") return std::make_unique<Autopilot>(Autopilot::Plan::Fight, seed, &hand);
    if (name == "novice") return std::make_unique<ThumbAndHand>(std::make_unique<Novice>(seed), hand);
    Autopilot::Skills skills;
    if (name == "no-dodge") skills.dodge = false;
    else if (name == "no-cover") skills.cover = false;
    else if (name == "wander") skills.position = false;
    else return nullptr;
    return std::make_unique<Autopilot>(Autopilot::Plan::Fight, seed, &hand, skills);
}

}  // namespace pilots
