/*
 * Checks the parsing of processor tick counters and the busy percentage that NextValue derives
 * from two samples at least a quarter of a second apart.
 */
#include "devices/system/ProcStatCpuUsage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/engine/assets/AssetFolder.h"

namespace {

TEST(ProcStatCpuUsageTest, ReadsTheAllProcessorsLine) {
  struct Case {
    const char* stat;
    bool found;
    uint64_t total, idle;
  };
  // In the first case the total is 100+5+50+800+20+3+2 = 980 and the idle part is 800+20 = 820, so
  // the fifth column counts as idle too.
  const Case cases[] = {
      {"cpu  100 5 50 800 20 3 2 0 0 0\ncpu0 50 2 25 400 10 1 1 0 0 0\n", true, 980, 820},
      {"cpu0 1 2 3 4\n", false, 0, 0},
      {"cpu  1 2\n", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    auto ticks = devices::ProcStatCpuUsage::Parse(c.stat);
    ASSERT_EQ(ticks.has_value(), c.found) << c.stat;
    if (!ticks) continue;
    EXPECT_EQ(ticks->total, c.total);
    EXPECT_EQ(ticks->idle, c.idle);
  }
}

TEST(ProcStatCpuUsageTest, BusyShareBetweenTwoSamples) {
  AssetFolder folder;
  folder.Write("stat", "cpu  100 0 100 700 100 0 0 0\n");
  devices::ProcStatCpuUsage counter(folder.root() / "stat");
  EXPECT_EQ(counter.NextValue(), 0.0f) << "nothing to compare with yet";
  // 200 more ticks, 50 of them idle.
  folder.Write("stat", "cpu  200 0 150 750 100 0 0 0\n");
  // Waits just past the quarter second, or the first value would still hold.
  std::this_thread::sleep_for(std::chrono::milliseconds(260));
  // The total goes from 1000 to 1200 and idle from 800 to 850, so 150 of 200 ticks were busy.
  EXPECT_FLOAT_EQ(counter.NextValue(), 75.0f);
  // Within a quarter of a second the last value holds.
  folder.Write("stat", "cpu  200 0 150 950 100 0 0 0\n");
  // A new sample here would give 0, since all 200 added ticks are idle.
  EXPECT_FLOAT_EQ(counter.NextValue(), 75.0f);
}

TEST(ProcStatCpuUsageTest, TheMachinesOwnCountersReadAsAPercentage) {
  devices::ProcStatCpuUsage counter;
  counter.NextValue();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  float value = counter.NextValue();
  EXPECT_GE(value, 0.0f);
  EXPECT_LE(value, 100.0f);
}

}  // namespace
