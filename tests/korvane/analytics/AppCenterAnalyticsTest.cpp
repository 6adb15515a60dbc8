/*
 * Checks that AppCenterAnalytics passes its calls to a back end set by a static call, and that
 * without one the calls do nothing. A shared helper runs the same sequence of calls in both
 * situations, so the outcome depends on whether a HeadlessAnalytics was installed first. The
 * remaining tests drive HeadlessAnalytics directly, for its event text and its handling of numbers
 * in the profile.
 */
#include "korvane/analytics/AppCenterAnalytics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "korvane/analytics/HeadlessAnalytics.h"
#include "tests/korvane/core/LogLines.h"

using Korvane::Core::Analytics::AnalyticsAttributes;
using Korvane::Core::Analytics::AnalyticsEvent;
using Korvane::Core::Analytics::HeadlessAnalytics;

namespace {

using Lines = std::vector<std::string>;

class AppCenterAnalyticsTest : public ::testing::Test {
 protected:
  // The back end is set for the class, not for one object, while the twin it refers to is a local
  // of the test body, so it has to be cleared before another test runs.
  ~AppCenterAnalyticsTest() override { AppCenterAnalytics::SetBackend(nullptr); }

  void UseEveryOperation() {
    service.AutoIntegrate();
    service.Integrate();
    service.OpenSession();
    service.PauseSession();
    service.ResumeSession();
    service.SendEvent("Alarm Pressed");
    service.SendEvent("Fling", AnalyticsAttributes{{"Item", "Sock"}});
    service.SetProfileAttribute("Name", std::string_view("Bo"));
    service.SetProfileAttribute("Plays", std::int64_t{2});
    // Plays goes 2 + 3 = 5; Fresh was never set, so it counts from zero and ends at 4.
    service.IncrementProfileAttribute("Plays", 3);
    service.IncrementProfileAttribute("Fresh", 4);
    service.SetProfileAttribute("Tags", std::vector<std::string>{"x"});
    service.TriggerInAppMessage("Hello");
    service.CloseSession();
  }

  AppCenterAnalytics service;
  LogLines log;
};

TEST_F(AppCenterAnalyticsTest, WithNoBackEndEveryOperationDoesNothing) {
  UseEveryOperation();
  service.SetLoggingEnabled(true);
  EXPECT_FALSE(service.IsLoggingEnabled()) << "logging cannot be switched on";
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(service.GetVersion(), "Mock Service 1.0");
  EXPECT_EQ(service.GetAppKey(), "Not Set in Mock Service");
  EXPECT_FALSE(service.IsAgeLocked());
}

TEST_F(AppCenterAnalyticsTest, HeadlessBackEndRecordsWhatReachesItAndLogsEachEvent) {
  HeadlessAnalytics twin;
  AppCenterAnalytics::SetBackend(&twin);
  UseEveryOperation();
  EXPECT_EQ(twin.events(), (std::vector<AnalyticsEvent>{{"Alarm Pressed", {}}, {"Fling", {{"Item", "Sock"}}}}));
  EXPECT_EQ(log.lines, (Lines{"Analytics: sent [Alarm Pressed]", "Analytics: sent [Fling] Item=Sock"}));
  const auto& calls = twin.sessionCalls();
  EXPECT_EQ(calls.autoIntegrate, 1);
  EXPECT_EQ(calls.integrate, 1);
  EXPECT_EQ(calls.open, 1);
  EXPECT_EQ(calls.pause, 1);
  EXPECT_EQ(calls.resume, 1);
  EXPECT_EQ(calls.close, 1);
  using Profile = std::map<std::string, std::string, std::less<>>;
  // Tags is absent: the list attribute leaves nothing in this profile.
  EXPECT_EQ(twin.profile(), (Profile{{"Fresh", "4"}, {"Name", "Bo"}, {"Plays", "5"}}));
  EXPECT_EQ(service.GetVersion(), "Mock Service 1.0") << "the service's own answers stay";
}

TEST(HeadlessAnalyticsTest, EventLineListsEveryAttribute) {
  // Attributes come out in key order, so Extra precedes Prank Type although it was given second.
  AnalyticsEvent event{"Make me Do", {{"Prank Type", "Bed"}, {"Extra", "1"}}};
  EXPECT_EQ(HeadlessAnalytics::Describe(event), "Analytics: sent [Make me Do] Extra=1, Prank Type=Bed");
}

TEST(HeadlessAnalyticsTest, IncrementOfATextAttributeStartsFromZero) {
  HeadlessAnalytics twin;
  twin.SetProfileAttribute("Level", std::string_view("high"));
  // The text is not a number, so 0 + 2 replaces it.
  twin.IncrementProfileAttribute("Level", 2);
  EXPECT_EQ(twin.profile().at("Level"), "2");
  twin.Clear();
  EXPECT_TRUE(twin.profile().empty());
}

}  // namespace
