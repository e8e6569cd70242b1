// A fresh headless run under the autopilot presses through the consent notice and leaves the
// consent file and queued progress events in the data folder, as a new player's first round.
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "game/host/pilot_seat.h"
#include "pilots/autopilot.h"
#include "engine/core/json.h"
#include "engine/input/input_system.h"
#include "engine/services/analytics_service.h"
#include "engine/services/event_queue.h"
#include "engine/services/outbox.h"
#include "engine/ui/canvas.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

using Autoplay = ShippedServices;

TEST_F(Autoplay, AFreshRunLeavesTheConsentFileAndQueuedProgressEvents) {
    sk::InputSystem::Install(*world);
    sk::UiSystem::Install(*world);
    sk::RenderSystem::Install(*world);
    Run(1);
    pilots::Autopilot pilot;
    host::PilotSeat seat;
    for (int i = 0; i < 90; ++i) {
        seat.Play(*world, pilot);
        world->Step(1.0f / 60);
    }
    EXPECT_EQ(ConsentBytes(), EncodePlayerData({true, true, true}));
    EXPECT_FALSE(Shown("ConsentScreen/Windows"));

    RestartWorld();  // the game quits; what it queued is in the data folder
    auto queue = sk::EventQueue::OpenReadOnly(dir / sk::kAnalyticsQueueFile, nullptr);
    ASSERT_NE(queue, nullptr);
    const auto events = queue->Peek(100);
    ASSERT_FALSE(events.empty());
    const auto first = sk::Json::parse(events[0].body);
    EXPECT_EQ(first["category"], "progression");
    EXPECT_EQ(first["status"], "Start");
    EXPECT_EQ(first["progression"], "0");
}

}  // namespace
}  // namespace game::testing
