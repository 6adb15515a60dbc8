/*
 * Checks which console lines MockAnalyticsService writes, with logging off and on. One table pairs
 * each call with its expected line, and two tests run the table: the first expects silence, the
 * second compares line by line. A last test covers the fixed answers for version, key and id.
 */
#include "korvane/analytics/MockAnalyticsService.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/korvane/core/LogLines.h"

using Korvane::Core::Analytics::AnalyticsAttributes;
using Korvane::Core::Analytics::MockAnalyticsService;

namespace {

using Lines = std::vector<std::string>;

struct Call {
  std::function<void(MockAnalyticsService&)> run;
  std::string line;  // logged while logging is on
};

// Built once, on first use, and shared by both tests; the service is a parameter, so each test
// supplies its own. Attributes passed with an event or message do not show in the expected line,
// and a list shows as its type name in place of its contents. 5000000000 does not fit in 32 bits,
// so the last entry would fail if the amount were narrowed.
const std::vector<Call>& Calls() {
  static const std::vector<Call> calls = {
      {[](auto& s) { s.SendEvent("Fling"); }, "Analytics: event [Fling]"},
      {[](auto& s) { s.SendEvent("Fling", AnalyticsAttributes{{"Item", "Sock"}}); }, "Analytics: event [Fling]"},
      {[](auto& s) { s.TriggerInAppMessage("Hello"); }, "Analytics: in app message [Hello]"},
      {[](auto& s) { s.TriggerInAppMessage("Hello", AnalyticsAttributes{{"a", "b"}}); },
       "Analytics: in app message [Hello]"},
      {[](auto& s) { s.SetProfileAttribute("Age", std::int64_t{-12}); }, "Analytics: SetProfileAttribute [Age - -12]"},
      {[](auto& s) { s.SetProfileAttribute("Name", std::string_view("Bo")); },
       "Analytics: SetProfileAttribute [Name - Bo]"},
      {[](auto& s) { s.SetProfileAttribute("Scores", std::vector<std::int64_t>{1, 2}); },
       "Analytics: SetProfileAttribute [Scores - std::vector<std::int64_t>]"},
      {[](auto& s) { s.SetProfileAttribute("Tags", std::vector<std::string>{"x"}); },
       "Analytics: SetProfileAttribute [Tags - std::vector<std::string>]"},
      {[](auto& s) { s.IncrementProfileAttribute("Plays", std::int64_t{5000000000}); },
       "Analytics: IncrementProfileAttribute [Plays - 5000000000]"},
  };
  return calls;
}

TEST(MockAnalyticsServiceTest, LogsNothingWhileLoggingIsOff) {
  MockAnalyticsService service;
  LogLines log;
  for (auto& call : Calls()) call.run(service);
  service.Integrate();
  service.OpenSession();
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(service.IsLoggingEnabled());
}

TEST(MockAnalyticsServiceTest, LogsOneLinePerCallOnceLoggingIsOn) {
  MockAnalyticsService service;
  LogLines log;
  service.SetLoggingEnabled(true);
  // The switch reports itself, so it adds a line of its own before any call runs.
  EXPECT_EQ(log.lines, Lines{"Set logging True"});
  EXPECT_TRUE(service.IsLoggingEnabled());
  for (auto& call : Calls()) {
    log.Clear();
    call.run(service);
    EXPECT_EQ(log.lines, Lines{call.line});
  }
  log.Clear();
  // Turning logging off still writes its line; the event after it writes none, so one line
  // remains.
  service.SetLoggingEnabled(false);
  service.SendEvent("Fling");
  EXPECT_EQ(log.lines, Lines{"Set logging False"});
}

TEST(MockAnalyticsServiceTest, ReportsTheMockVersionAndNoKey) {
  MockAnalyticsService service;
  EXPECT_EQ(service.GetVersion(), "Mock Service 1.0");
  EXPECT_EQ(service.GetAppKey(), "Not Set in Mock Service");
  EXPECT_EQ(MockAnalyticsService::ServiceId(), "analytics");
}

}  // namespace
