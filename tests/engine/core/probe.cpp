/*
 * Defines the hook log shared by the whole test program, registers the probes' reflected fields,
 * and records a HookProbe's hooks.
 */
#include "tests/engine/core/probe.h"

#include "engine/core/type_builder.h"

namespace sk::coretest {

Lines& HookLog() {
    static Lines log;
    return log;
}

SK_REFLECT(HookProbe) {
    SK_FIELDS(value, target, crate, points);
}

SK_REFLECT(TestCrate) { SK_FIELDS(health); }
SK_REFLECT(FixedOnlyProbe) {}
SK_REFLECT(LateOnlyProbe) {}
SK_REFLECT(InheritedLateProbe) {}

// The line is logged before the action runs, so whatever the action triggers appears after it. An
// empty action is skipped.
void HookProbe::hook(const char* name, const std::function<void(HookProbe&)>& action) {
    HookLog().push_back(gameObject()->name() + ":" + name);
    if (action) action(*this);
}

}  // namespace sk::coretest
