#include "game/data/alarm/AlarmManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/comms/BLEManager.h"
#include "game/data/prank/PrankManager.h"
#include "game/utils/EventManager.h"

namespace {

// An app with the toy link (no toy connected: sends are logged as "Would Send: ") and the
// alarm events and the link's "Set Alarm time" lines recorded in order.
class AlarmManagerTest : public ::testing::Test {
 protected:
  struct Quiet : engine::ILogOutput {
    void Write(engine::LogType, std::string_view) override {}
  };

  void SetUp() override {
    engine::Debug::SetOutput(&quiet_);
    EventManager::ResetInstanceForTests();
    AlarmManager::ResetInstanceForTests();
    PrankManager::ResetInstanceForTests();
    log_ = engine::Debug::OnLogMessage([this](std::string_view m, std::string_view, engine::LogType) {
      if (m.starts_with("Set Alarm time: ")) record.emplace_back(m);
    });
    for (GameEventIDs id : {GameEventIDs::AlarmModeChanged, GameEventIDs::AlarmOff}) {
      EventManager::instance().AddListener(
          id, GameEventCallback(this, ToString(id), [this, id](const GameEventArgs*) { record.push_back(ToString(id)); }));
    }
    BLEManager::instance();
    AlarmManager::instance().Load();
  }
  void TearDown() override {
    EventManager::ResetInstanceForTests();
    AlarmManager::ResetInstanceForTests();
    PrankManager::ResetInstanceForTests();
    engine::Debug::SetOutput(nullptr);
  }

  // The offset of the last "Set Alarm time: T  offset:O" line.
  int LastOffset() const {
    for (auto it = record.rbegin(); it != record.rend(); ++it) {
      int time = 0, offset = 0;
      if (std::sscanf(it->c_str(), "Set Alarm time: %d  offset:%d", &time, &offset) == 2) return offset;
    }
    ADD_FAILURE() << "no alarm time was sent";
    return 0;
  }

  engine::Engine engine;
  std::vector<std::string> record;

 private:
  Quiet quiet_;
  engine::Subscription log_;
};

TEST_F(AlarmManagerTest, LoadStartsOffAtZero) {
  AlarmManager& alarm = AlarmManager::instance();
  EXPECT_TRUE(alarm.HasLoaded());
  EXPECT_FALSE(alarm.IsAvtive());
  EXPECT_EQ(alarm.alarmData.time, 0);
  alarm.SetAlarm(true, 30);
  alarm.Load();
  EXPECT_FALSE(alarm.IsAvtive());
  EXPECT_EQ(alarm.alarmData.time, 0);
}

TEST_F(AlarmManagerTest, ToyReportOnlyRecordsAndAnnounces) {
  AlarmManager::instance().SetAlarm(true, 30);
  EXPECT_TRUE(AlarmManager::instance().IsAvtive());
  EXPECT_EQ(AlarmManager::instance().alarmData.time, 30);
  EXPECT_EQ(record, (std::vector<std::string>{"AlarmModeChanged"}));
}

TEST_F(AlarmManagerTest, SwitchingOffClearsTheToyKeepsTheTimeAndSendsAlarmOffFirst) {
  AlarmManager& alarm = AlarmManager::instance();
  alarm.SetAlarm(true, 45);
  record.clear();
  alarm.ToggleAlarm(false, 45);
  EXPECT_FALSE(alarm.IsAvtive());
  EXPECT_EQ(alarm.alarmData.time, 45);
  EXPECT_EQ(record, (std::vector<std::string>{"Set Alarm time: 0  offset:0", "AlarmOff", "AlarmModeChanged"}));
}

TEST_F(AlarmManagerTest, SwitchingOnSendsTheTimeAndItsOffsetButNeverAlarmOff) {
  engine::Random::InitState(7);
  AlarmManager& alarm = AlarmManager::instance();
  alarm.ToggleAlarm(true, 100);
  ASSERT_EQ(record.size(), 2u);
  EXPECT_TRUE(record[0].starts_with("Set Alarm time: 100  offset:"));
  EXPECT_EQ(record[1], "AlarmModeChanged");
  EXPECT_TRUE(alarm.IsAvtive());
  EXPECT_EQ(alarm.alarmData.time, 100 + LastOffset());
}

TEST_F(AlarmManagerTest, OffsetBoundsOverManySeededDraws) {
  struct Case {
    int minutes;
    std::set<int> allowed;  // empty: 0 or a magnitude from lo to hi
    int lo, hi;
    int onTime;  // expected draws of 500 without a shift
  };
  const Case cases[] = {
      {600, {0, 60, -60}, 0, 0, 100},  // 10 percent already reaches the hour
      {5, {0, 1, -1}, 0, 0, 300},      // p lies between 0.5 and 1.5: below 1 in half the shifts
      {100, {}, 10, 30, 100},
      {-100, {}, 10, 30, 100},  // a negative time shifts the other way, within the same limits
      {-1000, {0, 60, -60}, 0, 0, 100},
  };
  AlarmManager& alarm = AlarmManager::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    engine::Random::InitState(2024);
    std::map<int, int> seen;  // sign of the offset -> draws
    for (int i = 0; i < 500; ++i) {
      alarm.ToggleAlarm(true, c.minutes);
      int offset = LastOffset();
      EXPECT_EQ(alarm.alarmData.time, c.minutes + offset);
      if (!c.allowed.empty()) {
        EXPECT_TRUE(c.allowed.count(offset)) << offset;
      } else if (offset != 0) {
        EXPECT_GE(std::abs(offset), c.lo);
        EXPECT_LE(std::abs(offset), c.hi);
      }
      ++seen[(offset > 0) - (offset < 0)];
    }
    // One draw in five is on time; the others shift later and earlier alike.
    EXPECT_NEAR(seen[0], c.onTime, 40);
    EXPECT_NEAR(seen[1], (500 - c.onTime) / 2, 45);
    EXPECT_NEAR(seen[-1], (500 - c.onTime) / 2, 45);
    record.clear();
  }
  for (const std::string& line : record) EXPECT_NE(line, "AlarmOff");
}

TEST_F(AlarmManagerTest, SameSeedGivesTheSameOffsets) {
  auto draw = [&] {
    engine::Random::InitState(99);
    std::vector<int> offsets;
    for (int i = 0; i < 20; ++i) {
      AlarmManager::instance().ToggleAlarm(true, 240);
      offsets.push_back(LastOffset());
    }
    return offsets;
  };
  EXPECT_EQ(draw(), draw());
}

}  // namespace
