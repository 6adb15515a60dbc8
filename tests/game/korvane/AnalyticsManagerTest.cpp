/*
 * Checks what the analytics manager passes to the platform's analytics service, using a headless
 * twin that records events and session calls. The send functions are static and work without a
 * manager object. The session, in contrast, belongs to the manager's life cycle: the first frame
 * integrates and opens it, a pause closes it, a resume integrates and opens it again, and
 * destruction closes it. Frames are run by hand, so each test decides when these steps happen.
 */
#include "game/korvane/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "korvane/analytics/AppCenterAnalytics.h"
#include "korvane/analytics/HeadlessAnalytics.h"
#include "tests/korvane/application/KorvaneLayerFixture.h"

using Korvane::Core::Analytics::AnalyticsEvent;
using Korvane::Core::Analytics::HeadlessAnalytics;
using Modes = BLEConstants::Modes;

namespace {

using Lines = std::vector<std::string>;

// A started platform layer whose analytics service passes everything to a headless twin.
class AnalyticsManagerTest : public KorvaneLayerFixture {
 protected:
  // The layer is initialized first, then the twin is set as the backend of its analytics service.
  // Taking the twin's address here is fine, since members are built before the constructor body
  // runs.
  AnalyticsManagerTest() {
    app().Initialize();
    AppCenterAnalytics::SetBackend(&twin);
  }

  // The lines the manager logs about its session.
  Lines SessionLines() const {
    Lines out;
    for (auto& line : log.lines) {
      if (line.starts_with("AnalyticsManager.")) out.push_back(line);
    }
    return out;
  }

  // Declared before the engine and so destroyed after it: anything the manager still sends while
  // the engine goes down reaches a live twin.
  HeadlessAnalytics twin;
  engine::Engine engine;
};

TEST_F(AnalyticsManagerTest, EachSendHasItsEventNameAndExactlyItsAttributes) {
  struct Case {
    std::function<void()> send;
    AnalyticsEvent event;
  };
  // The value 42 has no name among the modes and is sent as its number in text form instead of
  // being dropped.
  const std::vector<Case> cases = {
      {[] { AnalyticsManager::SendConnectToHead(); }, {"Connect To Doda", {}}},
      {[] { AnalyticsManager::SendMakeMeSay("Silly Sounds"); }, {"Make me Say", {{"Say Category", "Silly Sounds"}}}},
      {[] { AnalyticsManager::SendMakeMeSayPost(); }, {"Make me Say Post Video", {}}},
      {[] { AnalyticsManager::SendMakeMeSayRecord(); }, {"Make me Say Record", {}}},
      {[] { AnalyticsManager::SendMakeMeDo(Modes::Bathroom); }, {"Make me Do", {{"Prank Type", "Bathroom"}}}},
      {[] { AnalyticsManager::SendMakeMeDo(Modes::Custom); }, {"Make me Do", {{"Prank Type", "Custom"}}}},
      {[] { AnalyticsManager::SendMode(Modes::Party); }, {"Make me Do Mode", {{"Mode Type", "Party"}}}},
      {[] { AnalyticsManager::SendMode(Modes::Nighttime); }, {"Make me Do Mode", {{"Mode Type", "Nighttime"}}}},
      {[] { AnalyticsManager::SendMode(static_cast<Modes>(42)); }, {"Make me Do Mode", {{"Mode Type", "42"}}}},
      {[] { AnalyticsManager::SendAlarm(); }, {"Alarm Pressed", {}}},
      {[] { AnalyticsManager::SendDoNotPress(); }, {"Do Not Press Pressed", {}}},
      {[] { AnalyticsManager::SendGorbexPress(); }, {"Gorbex Pressed", {}}},
      {[] { AnalyticsManager::SendFling("Rubber Chicken"); }, {"Fling", {{"Item", "Rubber Chicken"}}}},
      {[] { AnalyticsManager::SendProductPurchase(); }, {"Product Purchase Pressed", {}}},
  };
  for (const Case& c : cases) {
    // Clearing before each send lets the comparison demand exactly one event, with no missing or
    // additional attributes.
    twin.Clear();
    c.send();
    EXPECT_EQ(twin.events(), std::vector<AnalyticsEvent>{c.event}) << c.event.name;
  }
  // Checked after all sends, so it shows that none of them created the manager on the way.
  EXPECT_FALSE(AnalyticsManager::HasInstance()) << "sending needs no manager in the scene";
}

TEST_F(AnalyticsManagerTest, SendsAreSkippedWhenNoAnalyticsServiceIsRegistered) {
  // Reset takes away the services that the constructor set up. The twin is attached again
  // afterwards, so its empty record shows that nothing was sent, not that nobody was listening.
  Reset();
  AppCenterAnalytics::SetBackend(&twin);
  AnalyticsManager::SendAlarm();
  AnalyticsManager::SendFling("Sock");
  AnalyticsManager* manager = AnalyticsManager::instance();
  engine.RunFrame();
  // The flag tells what the life cycle asked for, not what a service confirmed: it is true here
  // although the twin counted no open call.
  EXPECT_TRUE(manager->sessionOpen()) << "the session flags still follow the life cycle";
  EXPECT_TRUE(twin.events().empty());
  EXPECT_EQ(twin.sessionCalls().open, 0);
}

TEST_F(AnalyticsManagerTest, FirstFrameOpensTheSessionAndDestructionClosesIt) {
  // The first access creates the manager on a node of its own name, but the session waits for the
  // first frame, so the integrate count is still 0.
  AnalyticsManager* manager = AnalyticsManager::instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->node().name(), "AnalyticsManager");
  EXPECT_EQ(twin.sessionCalls().integrate, 0);
  engine.RunFrame();
  EXPECT_EQ(twin.sessionCalls().integrate, 1);
  EXPECT_EQ(twin.sessionCalls().open, 1);
  EXPECT_TRUE(manager->sessionIntegrated());
  EXPECT_TRUE(manager->sessionOpen());
  EXPECT_EQ(SessionLines(), (Lines{"AnalyticsManager.StartSession() S", "AnalyticsManager.StartSession()"}));
  engine.Destroy(&manager->node());
  // The frame after Destroy carries out the removal, and with it the closing of the session.
  engine.RunFrame();
  EXPECT_EQ(twin.sessionCalls().close, 1);
  EXPECT_EQ(SessionLines().back(), "AnalyticsManager.StopSession()");
}

TEST_F(AnalyticsManagerTest, PauseBeforeTheFirstSessionOnlyLogs) {
  // No frame is run in this test, so the manager has not started its session. The pause handler is
  // called directly; running the engine would open the session first.
  AnalyticsManager* manager = engine.CreateNode("Analytics")->AddComponent<AnalyticsManager>();
  manager->OnApplicationPause(true);
  // A resume opens a session only if one was integrated before; otherwise it would get ahead of
  // the first frame's start.
  manager->OnApplicationPause(false);
  EXPECT_EQ(SessionLines(), (Lines{"AnalyticsManager.OnSuspend(True)", "AnalyticsManager.OnSuspend(False)"}));
  EXPECT_EQ(twin.sessionCalls().integrate, 0);
  EXPECT_EQ(twin.sessionCalls().open, 0);
  EXPECT_EQ(twin.sessionCalls().close, 0);
  EXPECT_FALSE(manager->sessionIntegrated());
}

TEST_F(AnalyticsManagerTest, PauseClosesAndResumeOpensAgain) {
  AnalyticsManager* manager = AnalyticsManager::instance();
  engine.RunFrame();
  // Drops the two start lines, so that the later comparison holds only what the pause logged.
  log.Clear();
  engine.SetPause(true);
  engine.RunFrame();
  EXPECT_EQ(twin.sessionCalls().close, 1);
  EXPECT_FALSE(manager->sessionOpen());
  EXPECT_EQ(SessionLines(), (Lines{"AnalyticsManager.OnSuspend(True)", "AnalyticsManager.StopSession()"}));
  engine.SetPause(true);  // already closed: nothing more reaches the service
  engine.RunFrame();
  EXPECT_EQ(twin.sessionCalls().close, 1);
  engine.SetPause(false);
  engine.RunFrame();
  // Resuming repeats the whole start, so integrate is called a second time along with open.
  EXPECT_EQ(twin.sessionCalls().integrate, 2);
  EXPECT_EQ(twin.sessionCalls().open, 2);
  EXPECT_TRUE(manager->sessionOpen());
  EXPECT_EQ(twin.sessionCalls().pause, 0) << "the service's own pause and resume are not used";
  EXPECT_EQ(twin.sessionCalls().resume, 0);
}

}  // namespace
