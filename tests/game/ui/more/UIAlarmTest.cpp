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
  void SwitchOn() {
    alarm->toggleOn->SetIsOn(true);
    engine->RunFrame();
    ASSERT_TRUE(Visible(SubMenus::DialogConfirm));
  }
  bool On() const { return alarm->toggleOn->isOn() && !alarm->toggleOff->isOn(); }
  bool Off() const { return !alarm->toggleOn->isOn() && alarm->toggleOff->isOn(); }
  bool Logged(const std::string& line) const {
    for (const std::string& l : log) {
      if (l == line) return true;
    }
    return false;
  }

  engine::HeadlessWallClock clock;
  UIAlarm* alarm = nullptr;
  UIDialogConfirm* confirm = nullptr;
};

// The wheels show the time of each showing: confirming at once sets the alarm 0 minutes from
// now; dialled times later or earlier than now on a later showing count from then.
TEST_F(UIAlarmTest, TheWheelsStartAtNow) {
  struct Case {
    int openHour, openMinute, confirmHour, confirmMinute;
    int minutes;
  };
  for (Case c : {Case{18, 50, 18, 50, 0}, Case{18, 50, 18, 35, 15}, Case{18, 45, 18, 50, 1435},
                 Case{12, 0, 11, 59, 1}, Case{0, 0, 23, 0, 60}}) {
    SCOPED_TRACE(std::to_string(c.openHour) + ":" + std::to_string(c.openMinute));
    clock.SetTimeOfDay(c.openHour, c.openMinute);
    Open();
    log.clear();
    SwitchOn();
    clock.SetTimeOfDay(c.confirmHour, c.confirmMinute);
    confirm->buttonYes->Press();
    EXPECT_TRUE(Logged("Alarm in " + std::to_string(c.minutes) + " minutes"));
    EXPECT_TRUE(AlarmManager::instance().alarmData.active);
    EXPECT_TRUE(alarm->animatorClock->enabled());
    // Off again for the next case.
    alarm->toggleOff->SetIsOn(true);
    EXPECT_FALSE(AlarmManager::instance().alarmData.active);
    EXPECT_FALSE(alarm->animatorClock->enabled());
    ui()->GotoSubMenu(SubMenus::More);
    engine->RunFor(0.5);
  }
}

// Declining the confirmation puts the pair back to Off and clears the toy's alarm.
TEST_F(UIAlarmTest, DecliningLeavesTheAlarmCleared) {
  Open();
  log.clear();
  SwitchOn();
  confirm->buttonNo->Press();
  EXPECT_TRUE(Off());
  EXPECT_FALSE(AlarmManager::instance().alarmData.active);
  EXPECT_TRUE(Logged("Set Alarm time: 0  offset:0"));
  EXPECT_FALSE(alarm->animatorClock->enabled());
}

// AlarmOff while the screen is open (the status bar's countdown ran out) shows Off and stops the
// clock; a later showing mirrors the alarm manager.
TEST_F(UIAlarmTest, AlarmOffWhileOpenShowsOff) {
  Open();
  SwitchOn();
  clock.SetTimeOfDay(18, 40);
  confirm->buttonYes->Press();
  ASSERT_TRUE(On());
  ASSERT_TRUE(alarm->animatorClock->enabled());
  EventManager::instance().SendEvent(GameEventIDs::AlarmOff);
  EXPECT_TRUE(Off());
  EXPECT_FALSE(alarm->animatorClock->enabled());
  EXPECT_FALSE(AlarmManager::instance().alarmData.active);

  AlarmManager::instance().SetAlarm(true, 30);
  ui()->GotoSubMenu(SubMenus::More);
  engine->RunFor(0.5);
  Open();
  EXPECT_TRUE(On());
  EXPECT_TRUE(alarm->animatorClock->enabled());
  EXPECT_FALSE(Visible(SubMenus::DialogConfirm)) << "mirroring the alarm asks nothing";
}

}  // namespace
