#pragma once
// The system browser, as the game reaches it: only http and https addresses are opened, each
// by starting xdg-open directly (never through a shell), and every address opened is kept so
// tests can see what was asked for.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/core/world.h"

namespace sk {

class Browser : public EngineSystem {
public:
    explicit Browser(World& world) {}
    ~Browser() override;
    static Browser& Of(World& world);
    SystemOrder order() const override { return SystemOrder::Services; }

    // True when the address was accepted and handed to the launcher. Anything but a plain
    // http(s) address with a host (other schemes, spaces, control characters) is refused and
    // logged, so content or outside text can never start another program.
    bool OpenURL(std::string_view address);
    static bool IsOpenableAddress(std::string_view address);

    // Accepted addresses, in order.
    const std::vector<std::string>& opened() const { return opened_; }

    // What starts the browser; the default spawns xdg-open. Tests put a recorder here.
    using Launcher = std::function<bool(const std::string& address)>;
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

    void BeginFrame() override { reapChildren(); }

private:
    // The platform's side: xdg-open on the desktop, a new tab in the browser.
    bool openWithSystem(const std::string& address);
    void reapChildren();
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
    Launcher launcher_;
};

}  // namespace sk
