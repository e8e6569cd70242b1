#include "tests/engine/core/probe.h"

#include "engine/core/type_builder.h"

namespace sk::coretest {

Lines& HookLog() {
    static Lines log;
    return log;
}

SK_REFLECT(HookProbe) {
    t.field("value", &HookProbe::value);
    t.field("target", &HookProbe::target);
    t.field("crate", &HookProbe::crate);
    t.field("points", &HookProbe::points);
}

SK_REFLECT(TestCrate) { t.field("health", &TestCrate::health); }

void HookProbe::hook(const char* name, const std::function<void(HookProbe&)>& action) {
    HookLog().push_back(gameObject()->name() + ":" + name);
    if (action) action(*this);
}

}  // namespace sk::coretest
