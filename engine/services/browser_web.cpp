#include "engine/services/browser.h"

#include <emscripten.h>

namespace sk {

Browser::~Browser() = default;

// A new tab, never this one: the game keeps running behind it. The address was checked to be
// http or https, and travels as a string argument, never as script text.
bool Browser::openWithSystem(const std::string& address) {
    return EM_ASM_INT({
               const tab = window.open(UTF8ToString($0), "_blank");
               if (!tab) return 0;
               tab.opener = null;
               return 1;
           },
                      address.c_str()) != 0;
}

// Nothing is started that must be waited for.
void Browser::reapChildren() {}

}  // namespace sk
