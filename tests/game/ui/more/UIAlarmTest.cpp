#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/HeadlessWallClock.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/ui/dialogs/UIDialogConfirm.h"
#include "game/ui/more/UIAlarm.h"
#include "game/utils/EventManager.h"
#include "korvane/utils/ui/UIParentalControlWheel.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

// The minutes until the dialled time, from readings of wheels that report i + 1 for the entry
// of list index i on show (so an hour wheel on "12" reads 0, a minute wheel on "59" reads 0,
// and PM, list index 1, reads 2).
TEST(UIAlarmMinutes, FromTheWheelsReadings) {
  struct Case {
    const char* name;
    int hour, minute, post;  // readings
    int nowHour, nowMinute;
    int minutes;
  };
  const std::vector<Case> cases = {
      {"6:50 PM at 6:50 PM", 6, 51, 2, 18, 50, 0},
      {"7:05 PM at 6:50 PM", 7, 6, 2, 18, 50, 15},
      {"6:45 PM at 6:50 PM", 6, 46, 2, 18, 50, 1435},
      {"6:49 PM at 6:50 PM", 6, 50, 2, 18, 50, 1439},
      {"7:59 PM at 6:50 PM", 7, 0, 2, 18, 50, 69},
      {"6:59 PM at 6:59 PM", 6, 0, 2, 18, 59, 0},
      {"12:00 AM at 11:30 PM", 0, 1, 1, 23, 30, 30},
      {"12:15 PM at 11:00 AM", 0, 16, 2, 11, 0, 75},
      {"12:10 AM at 12:10 AM", 0, 11, 1, 0, 10, 0},
      {"8:00 AM at 9:00 PM (AM on the wheel's seventh entry)", 8, 1, 7, 21, 0, 660},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UIAlarm::GetWheelTimeInMinutes(c.hour, c.minute, c.post, c.nowHour, c.nowMinute), c.minutes);
  }
}

// The whole minutes sent for a dialled time some minutes ahead of the current minute count from
// the current second, to the nearest minute, never below one (0 is the toy's "off"); the
// current minute itself gives 0.
TEST(UIAlarmMinutes, CountFromTheCurrentSecond) {
  struct Case {
    int wheelMinutes, second, minutes;
  };
  for (Case c : {Case{0, 0, 0}, Case{0, 59, 0}, Case{1, 0, 1}, Case{1, 59, 1}, Case{5, 0, 5}, Case{5, 30, 5},
                 Case{5, 31, 4}, Case{5, 59, 4}, Case{1439, 59, 1438}}) {
    SCOPED_TRACE(std::to_string(c.wheelMinutes) + " at second " + std::to_string(c.second));
    EXPECT_EQ(UIAlarm::MinutesFromSecond(c.wheelMinutes, c.second), c.minutes);
  }
}

// The alarm screen in the real main scene, with the phone's clock at 6:50 PM (no toy).
class UIAlarmTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    engine::Devices::SetWallClock(&clock);
    clock.SetTimeOfDay(18, 50);
    Launch();
    alarm = dynamic_cast<UIAlarm*>(&Screen(SubMenus::Alarm));
    ASSERT_NE(alarm, nullptr);
    confirm = dynamic_cast<UIDialogConfirm*>(&Screen(SubMenus::DialogConfirm));
    ASSERT_NE(confirm, nullptr);
  }
  void TearDown() override {
    MainSceneFixture::TearDown();
    engine::Devices::SetWallClock(nullptr);
  }
  void Open() {
    ui()->GotoSubMenu(SubMenus::Alarm);
    engine->RunFor(0.5);
  }
  void Close() {
    ui()->GotoSubMenu(SubMenus::More);
    engine->RunFor(0.5);
  }
  // The minute wheel turned to show minute `minute` (as a user's turn ends: the wheel reports it).
  void DialMinute(int minute) {
    alarm->wheelMin->Select(minute);
    engine->RunFrame();
    ASSERT_TRUE(alarm->WheelsDialled());
  }
  void SwitchOn() {
    alarm->toggleOn->SetIsOn(true);
    engine->RunFrame();
  }
  bool On() const { return alarm->toggleOn->isOn() && !alarm->toggleOff->isOn(); }
  bool Off() const { return !alarm->toggleOn->isOn() && alarm->toggleOff->isOn(); }
  bool Logged(const std::string& line) const {
    for (const std::string& l : log) {
      if (l == line) return true;
    }
    return false;
  }
  bool SentToToy() const {
    for (const std::string& l : log) {
      if (l.starts_with("Set Alarm time: ")) return true;
    }
    return false;
  }
  // The user was told to dial a later time and nothing was set.
  void ExpectRefused() {
    EXPECT_TRUE(Visible(SubMenus::DialogMessage));
    EXPECT_FALSE(Visible(SubMenus::DialogConfirm));
    EXPECT_TRUE(Off());
    EXPECT_FALSE(AlarmManager::instance().alarmData.active);
    EXPECT_FALSE(alarm->animatorClock->enabled());
    EXPECT_FALSE(SentToToy());
    ui()->HideModal();
    engine->RunFrame();
  }

  engine::HeadlessWallClock clock;
  UIAlarm* alarm = nullptr;
  UIDialogConfirm* confirm = nullptr;
};

// Wheels left as the screen set them (the time it was shown) set nothing, whenever the On toggle
// is switched: at once (0 minutes, the toy's "off"), a minute later (tomorrow at the time
// shown) or after the clock went back. The user is told instead, and no question is asked.
TEST_F(UIAlarmTest, UntouchedWheelsSetNothing) {
  struct Case {
    int switchHour, switchMinute;
  };
  for (Case c : {Case{18, 50}, Case{18, 51}, Case{18, 35}}) {
    SCOPED_TRACE(std::to_string(c.switchHour) + ":" + std::to_string(c.switchMinute));
    clock.SetTimeOfDay(18, 50);
    Open();
    log.clear();
    clock.SetTimeOfDay(c.switchHour, c.switchMinute);
    SwitchOn();
    EXPECT_TRUE(Logged("Alarm not set: no time dialled"));
    ExpectRefused();
    Close();
  }
}

// Dialled wheels count from the current second at the time of the answer: later or earlier than
// now, past midnight and noon; the current minute itself, reached while the question is open, is
// refused like untouched wheels.
TEST_F(UIAlarmTest, DialledWheelsCountFromTheAnswer) {
  struct Case {
    int openHour, openMinute, dialMinute;
    int answerHour, answerMinute, answerSecond;
    int minutes;  // 0: refused
  };
  for (Case c : {Case{18, 50, 51, 18, 35, 0, 16}, Case{18, 45, 46, 18, 50, 0, 1436},
                 Case{12, 0, 1, 11, 59, 0, 2}, Case{0, 0, 1, 23, 0, 0, 61}, Case{18, 50, 55, 18, 49, 59, 5},
                 Case{18, 50, 51, 18, 50, 59, 1}, Case{18, 50, 51, 18, 51, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.openHour) + ":" + std::to_string(c.dialMinute) + " answered at " +
                 std::to_string(c.answerHour) + ":" + std::to_string(c.answerMinute) + ":" +
                 std::to_string(c.answerSecond));
    clock.SetTimeOfDay(c.openHour, c.openMinute);
    Open();
    DialMinute(c.dialMinute);
    log.clear();
    SwitchOn();
    ASSERT_TRUE(Visible(SubMenus::DialogConfirm));
    clock.SetTimeOfDay(c.answerHour, c.answerMinute, c.answerSecond);
    confirm->buttonYes->Press();
    engine->RunFrame();
    EXPECT_TRUE(Logged("Alarm in " + std::to_string(c.minutes) + " minutes"));
    if (c.minutes == 0) {
      EXPECT_TRUE(Logged("Alarm not set: the dialled time is now"));
      ExpectRefused();
    } else {
      EXPECT_TRUE(Logged("Set Alarm time: " + std::to_string(c.minutes) + "  offset:" +
                         std::to_string(AlarmManager::instance().alarmData.time - c.minutes)));
      EXPECT_TRUE(On());
      EXPECT_TRUE(AlarmManager::instance().alarmData.active);
      EXPECT_TRUE(alarm->animatorClock->enabled());
      // Off again for the next case.
      alarm->toggleOff->SetIsOn(true);
      EXPECT_FALSE(AlarmManager::instance().alarmData.active);
      EXPECT_FALSE(alarm->animatorClock->enabled());
    }
    Close();
  }
}

// Declining the confirmation puts the pair back to Off and clears the toy's alarm.
TEST_F(UIAlarmTest, DecliningLeavesTheAlarmCleared) {
  Open();
  DialMinute(55);
  log.clear();
  SwitchOn();
  ASSERT_TRUE(Visible(SubMenus::DialogConfirm));
  confirm->buttonNo->Press();
  EXPECT_TRUE(Off());
  EXPECT_FALSE(AlarmManager::instance().alarmData.active);
  EXPECT_TRUE(Logged("Set Alarm time: 0  offset:0"));
  EXPECT_FALSE(alarm->animatorClock->enabled());
}

// AlarmOff while the screen is open (the status bar's countdown ran out) shows Off and stops the
// clock, and clears nothing: the toy is left to ring its alarm. A later showing mirrors the alarm
// manager.
TEST_F(UIAlarmTest, AlarmOffWhileOpenShowsOffAndLeavesTheToyToRing) {
  Open();
  DialMinute(55);
  SwitchOn();
  confirm->buttonYes->Press();
  ASSERT_TRUE(On());
  ASSERT_TRUE(alarm->animatorClock->enabled());
  log.clear();
  EventManager::instance().SendEvent(GameEventIDs::AlarmOff);
  EXPECT_TRUE(Off());
  EXPECT_FALSE(alarm->animatorClock->enabled());
  EXPECT_FALSE(SentToToy());
  EXPECT_TRUE(AlarmManager::instance().alarmData.active) << "the countdown does not change the alarm";

  AlarmManager::instance().SetAlarm(true, 30);
  Close();
  Open();
  EXPECT_TRUE(On());
  EXPECT_TRUE(alarm->animatorClock->enabled());
  EXPECT_FALSE(Visible(SubMenus::DialogConfirm)) << "mirroring the alarm asks nothing";
}

// The toy's own reports of its alarm (set on the toy, ended or cleared there) switch the open
// screen, without a question, a sound's handler or a command back to the toy.
TEST_F(UIAlarmTest, TheOpenScreenFollowsTheToysReports) {
  Open();
  log.clear();
  AlarmManager::instance().SetAlarm(true, 30);
  engine->RunFrame();
  EXPECT_TRUE(On());
  EXPECT_TRUE(alarm->animatorClock->enabled());
  AlarmManager::instance().SetAlarm(false, 0);
  engine->RunFrame();
  EXPECT_TRUE(Off());
  EXPECT_FALSE(alarm->animatorClock->enabled());
  EXPECT_FALSE(SentToToy());
  EXPECT_FALSE(Visible(SubMenus::DialogConfirm));
  EXPECT_FALSE(Visible(SubMenus::DialogMessage));
}

}  // namespace
