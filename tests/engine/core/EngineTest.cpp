#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// An Update that may read the clock and may say when it next has something to do.
struct ClockWatcher : Component {
  bool reads = false;
  std::optional<double> wakeIn;
  void Update() override {
    if (reads) (void)Time::deltaTime();
    if (wakeIn) Engine::current()->WakeIn(*wakeIn);
  }
};

// A host that sleeps at rest learns from the frame whether a component polls the clock in its
// Update (then it must keep running frames) or said when it next needs one.
TEST(EngineTest, AnUpdateThatReadsTheClockPollsUnlessItSaysWhenItWakes) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    bool firstReads;
    std::optional<double> firstWakes;
    bool secondReads;
    bool polled;
    double wakeIn;
  };
  for (const Case& c : {Case{"nobody reads the clock", false, std::nullopt, false, false, inf},
                        Case{"one polls it", true, std::nullopt, false, true, inf},
                        Case{"one reads it and says when it wakes", true, 2.0, false, false, 2.0},
                        Case{"one says when, another polls", true, 2.0, true, true, 2.0},
                        Case{"a wake in the past is now", false, -1.0, false, false, 0.0}}) {
    SCOPED_TRACE(c.name);
    Engine engine(std::make_unique<FixedStepClock>(0.5));
    ClockWatcher* first = engine.CreateNode("First")->AddComponent<ClockWatcher>();
    ClockWatcher* second = engine.CreateNode("Second")->AddComponent<ClockWatcher>();
    first->reads = c.firstReads;
    first->wakeIn = c.firstWakes;
    second->reads = c.secondReads;
    engine.RunFrames(2);
    EXPECT_EQ(engine.clockPolled(), c.polled);
    // The one that polls is named, once however many do.
    EXPECT_EQ(engine.clockPollers(), c.polled ? std::vector<std::string_view>{"Component"} : std::vector<std::string_view>{});
    EXPECT_DOUBLE_EQ(engine.secondsToRequestedWake(), c.wakeIn);
    // A component that stops reading stops polling from the next frame on.
    first->reads = second->reads = false;
    first->wakeIn.reset();
    engine.RunFrame();
    EXPECT_FALSE(engine.clockPolled());
    EXPECT_TRUE(engine.clockPollers().empty());
    EXPECT_EQ(engine.secondsToRequestedWake(), inf);
  }
}

}  // namespace
