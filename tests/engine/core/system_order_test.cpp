// Engine systems run in their fixed order in every phase of the frame, whichever was installed
// first.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace sk {
namespace {

using Log = std::vector<std::string>;

// Writes one line per phase call, made of the phase and the system's name, such as "fixed ui". The
// recorders of a test share one log, so the order of its lines is the order in which the world
// called them.
class RecordingSystem : public EngineSystem {
public:
    RecordingSystem(SystemOrder order, std::string name, Log& log) : order_(order), name_(std::move(name)), log_(log) {}
    SystemOrder order() const override { return order_; }
    void BeginFrame() override { log_.push_back("begin " + name_); }
    void FixedStep(float) override { log_.push_back("fixed " + name_); }
    void EndFrame() override { log_.push_back("end " + name_); }

private:
    SystemOrder order_;
    std::string name_;
    Log& log_;
};

// Distinct types, so the world keeps each one as its own system.
template <int N>
class Slot : public RecordingSystem {
public:
    using RecordingSystem::RecordingSystem;
};

// Picks the lines of one phase and strips the prefix, keeping their order: "begin ui" with the
// prefix "begin " gives "ui". Searching with rfind from position 0 can match only at the start of
// a line.
Log phase(const Log& log, const std::string& prefix) {
    Log out;
    for (auto& line : log)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

// Installs the five systems in each possible order and steps one frame. The numbers in
// installOrder stand for the cases of the switch, not for the order in which the systems run.
TEST(SystemOrder, EveryPhaseRunsInTheFixedOrderWhateverWasInstalledFirst) {
    const Log expected{"physics", "navigation", "input", "ui", "renderer"};
    std::array<int, 5> installOrder{0, 1, 2, 3, 4};
    int permutations = 0;
    do {
        World world;
        Log log;
        for (int i : installOrder) switch (i) {
                case 0:
                    world.AddSystem(std::make_unique<Slot<0>>(SystemOrder::Renderer, "renderer", log));
                    break;
                case 1:
                    world.AddSystem(std::make_unique<Slot<1>>(SystemOrder::UI, "ui", log));
                    break;
                case 2:
                    world.AddSystem(std::make_unique<Slot<2>>(SystemOrder::Input, "input", log));
                    break;
                case 3:
                    world.AddSystem(std::make_unique<Slot<3>>(SystemOrder::Navigation, "navigation", log));
                    break;
                case 4:
                    world.AddSystem(std::make_unique<Slot<4>>(SystemOrder::Physics, "physics", log));
                    break;
            }
        // A step as long as the fixed step gives one fixed step in the frame. The expected list
        // names each system once, so none or two would not match.
        world.Step(world.clock().fixedDeltaTime);
        EXPECT_EQ(phase(log, "begin "), expected);
        EXPECT_EQ(phase(log, "fixed "), expected);
        EXPECT_EQ(phase(log, "end "), expected);
        // Ends the test at the first order that fails and prints it, rather than repeating the
        // failure for the orders left.
        ASSERT_FALSE(HasFailure()) << "install order " << installOrder[0] << installOrder[1] << installOrder[2]
                                   << installOrder[3] << installOrder[4];
        ++permutations;
    } while (std::next_permutation(installOrder.begin(), installOrder.end()));
    // 5! orders. The array starts sorted, so next_permutation passes through them all before it
    // returns false.
    EXPECT_EQ(permutations, 120);
}

// Installs a system in front of itself from inside a phase, as a lazily created service does.
class Installer : public RecordingSystem {
public:
    Installer(World& world, Log& log)
        : RecordingSystem(SystemOrder::Renderer, "renderer", log), world_(world), log_(log) {}
    void BeginFrame() override {
        RecordingSystem::BeginFrame();
        // Makes the installation happen once. The lookup goes by type, which is why the new system
        // has a Slot number of its own.
        if (!world_.GetSystem<Slot<9>>())
            world_.AddSystem(std::make_unique<Slot<9>>(SystemOrder::Physics, "physics", log_));
    }

private:
    World& world_;
    // The base class keeps its log private, so a second reference is held here to pass on to the
    // new system.
    Log& log_;
};

// The new system sorts ahead of the one that is running, so inserting it shifts the renderer's
// place during the walk. The renderer must not begin twice because of that, and physics gets no
// begin line, but it comes first in the fixed and end phases of the same frame.
TEST(SystemOrder, ASystemInstalledDuringAPhaseJoinsFromTheNextPhase) {
    World world;
    Log log;
    world.AddSystem(std::make_unique<Installer>(world, log));
    world.Step(world.clock().fixedDeltaTime);
    EXPECT_EQ(log, (Log{"begin renderer", "fixed physics", "fixed renderer", "end physics", "end renderer"}));
}

}  // namespace
}  // namespace sk
