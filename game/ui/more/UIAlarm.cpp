/*
 * Turns the wheel readings and the phone's clock into a count of minutes and hands it to
 * AlarmManager. Switching On runs SetAlarm, which checks the dialled time, asks for confirmation,
 * then computes and checks the minutes again before setting the alarm. State comes back through
 * the manager's events and ShowAlarm. The flags _mirroring and _adjusting mark the screen's own
 * changes, so the toggle and wheel listeners act only on the user's.
 */
#include "game/ui/more/UIAlarm.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"
#include "engine/platform/IWallClock.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIManager.h"
#include "game/utils/EventManager.h"
#include "korvane/utils/ui/UIParentalControlWheel.h"

namespace {

// Both ends are included. The format arrives as an argument, hence fmt::runtime; "{:02}" turns 5
// into "05".
std::vector<std::string> Numbers(int from, int to, const char* format) {
  std::vector<std::string> entries;
  for (int i = from; i <= to; ++i) entries.push_back(fmt::format(fmt::runtime(format), i));
  return entries;
}

engine::LocalDateTime Now() { return engine::Devices::wallClock()->Now(); }

}  // namespace

void UIAlarm::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("toggleOn", toggleOn)("toggleOff", toggleOff)("buttonBack", buttonBack)("animatorClock", animatorClock);
  f("wheelHour", wheelHour)("wheelMin", wheelMin)("wheelAMPM", wheelAMPM)("dropdownTime", dropdownTime);
}

void UIAlarm::Start() {
  if (buttonBack) buttonBack->onClick.AddListener([] {
    ScreenActions::Goto(SubMenus::More);
    ScreenActions::PlaySfx(SoundEffects::MainMenuTap);
  });
  EventManager::instance().AddListener(GameEventIDs::AlarmOff, GameEventCallback(this, &UIAlarm::OnAlarmOff));
  EventManager::instance().AddListener(GameEventIDs::AlarmModeChanged,
                                       GameEventCallback(this, &UIAlarm::OnAlarmModeChanged));
  // List index 0 shows "1" and index 11 shows "12"; AdjustToNow and the reading arithmetic depend
  // on this order.
  if (wheelHour) wheelHour->Init(Numbers(1, 12, "{}"), false, WHEEL_FADE_SPEED);
  if (wheelMin) wheelMin->Init(Numbers(0, 59, "{:02}"), false, WHEEL_FADE_SPEED);
  if (wheelAMPM) wheelAMPM->Init(std::vector<std::string>(POSTS.begin(), POSTS.end()), false, WHEEL_FADE_SPEED);
  for (const engine::Ref<Wheel>& wheel : {wheelHour, wheelMin, wheelAMPM}) {
    if (!wheel) continue;
    wheel->valueChangeCallback.AddListener([self = engine::Ref<UIAlarm>(this)](int) {
      if (self && !self->_adjusting) self->_dialled = true;
    });
  }
  // The first showing came before the wheels had entries.
  if (AlarmManager::instance().HasLoaded()) AdjustToNow();
}

void UIAlarm::OnEnable() {
  // Each showing adds a listener below, so the previous one is removed first; otherwise one tap
  // would run SetAlarm once per visit.
  if (toggleOn) toggleOn->onValueChanged.RemoveListener(_toggleOnListener);
  AlarmManager& alarms = AlarmManager::instance();
  if (alarms.HasLoaded()) {
    const bool active = alarms.alarmData.active;
    ShowAlarm(active);
    engine::Debug::Log(std::string("Alarm Active:") + (active ? "True" : "False"));
    AdjustToNow();
  }
  if (toggleOn) {
    _toggleOnListener = toggleOn->onValueChanged.AddListener([self = engine::Ref<UIAlarm>(this)](bool value) {
      if (self && !self->_mirroring) self->SetAlarm(value);
    });
  }
  AnalyticsManager::SendAlarm();
}

void UIAlarm::AnimateClock(bool on) {
  if (animatorClock) animatorClock->SetEnabled(on);
}

// The side being switched on goes first, so the pair is never both off in between. _mirroring
// keeps the On listener from treating this as a tap, which would ask for confirmation or clear the
// alarm.
void UIAlarm::ShowAlarm(bool on) {
  _mirroring = true;
  if (on) {
    if (toggleOn) toggleOn->SetIsOn(true);
    if (toggleOff) toggleOff->SetIsOn(false);
  } else {
    if (toggleOff) toggleOff->SetIsOn(true);
    if (toggleOn) toggleOn->SetIsOn(false);
  }
  _mirroring = false;
  AnimateClock(on);
}

// Hour 0 gives index 11 ("12") and hour 13 gives index 0 ("1"). The entry counts are checked
// because the screen can be shown before Start fills the wheels. Clearing _dialled at the end
// means the time now, put there by the screen, does not count as the user's choice.
void UIAlarm::AdjustToNow() {
  const engine::LocalDateTime now = Now();
  _adjusting = true;
  // hour mod 12 - 1, kept on the wheel: noon and midnight show "12" (list index 11).
  if (wheelHour && wheelHour->NumEntries() == 12) wheelHour->Select((now.hour % 12 + 11) % 12);
  if (wheelMin && wheelMin->NumEntries() == 60) wheelMin->Select(now.minute);
  if (wheelAMPM && wheelAMPM->NumEntries() > 1) wheelAMPM->Select(now.hour > 11 ? 1 : 0);
  _adjusting = false;
  _dialled = false;
}

// Called both before the question and on its confirmation. ShowAlarm moves the toggles under
// _mirroring, so a refusal does not run SetAlarm again.
bool UIAlarm::RefuseUndialled(int minutes) {
  if (_dialled && minutes > 0) return false;
  engine::Debug::Log(_dialled ? "Alarm not set: the dialled time is now" : "Alarm not set: no time dialled");
  ShowAlarm(false);
  if (UIManager::HasInstance()) {
    UIManager::instance()->ShowDialogMessage(ScreenActions::Localized(LocalizationKeys::ID_AlarmPickLaterTime),
                                             ScreenActions::Localized(LocalizationKeys::ID_OK), nullptr);
  }
  return true;
}

void UIAlarm::SetAlarm(bool value) {
  if (value) {
    ScreenActions::PlaySfx(SoundEffects::GenericActivate);
    // This early check uses the variant without a log line; the count that is actually sent is
    // worked out on confirmation.
    if (RefuseUndialled(DialledMinutes())) return;
    UIManager* screens = UIManager::HasInstance() ? UIManager::instance() : nullptr;
    if (!screens) return;
    const engine::Ref<UIAlarm> self(this);
    screens->ShowDialogConfirm(
        ScreenActions::Localized(LocalizationKeys::ID_PrankAlarmConfirmMessage),
        [self] {
          if (!self) return;
          // The clock may have reached the dialled minute while the question was open.
          const int minutes = self->GetWheelTimeInMinutes();
          if (self->RefuseUndialled(minutes)) return;
          AlarmManager::instance().ToggleAlarm(true, minutes);
          self->AnimateClock(true);
        },
        [self] {
          // Off turning on switches On off, which clears the toy's alarm.
          if (self && self->toggleOff) self->toggleOff->SetIsOn(true);
        });
  } else {
    ScreenActions::PlaySfx(SoundEffects::GenericDeactivate);
    AlarmManager::instance().ToggleAlarm(false, 0);
    AnimateClock(false);
  }
}

// Only shows Off: the alarm was already switched off, or its time has come and the toy rings
// it (clearing the toy's alarm here would silence it before it rings).
void UIAlarm::OnAlarmOff(const GameEventArgs*) { ShowAlarm(false); }

// Until the alarm data has loaded, the toggles stay as they are.
void UIAlarm::OnAlarmModeChanged(const GameEventArgs*) {
  AlarmManager& alarms = AlarmManager::instance();
  if (alarms.HasLoaded()) ShowAlarm(alarms.alarmData.active);
}

// The hour reading equals the shown hour, except that "12" reads 0, so 12 AM becomes hour 0 and 12
// PM hour 12. AM entries read odd and PM entries even. At 22:30 with 6:15 AM dialled, the target 6
// becomes 30, h is 8, then 7 after borrowing an hour for the minutes, and the result is 420 + 75 -
// 30 = 465.
int UIAlarm::GetWheelTimeInMinutes(int hourReading, int minuteReading, int postReading, int hour, int minute) {
  int target = postReading % 2 == 0 ? hourReading + 12 : hourReading;
  // The minute wheel showing "59" reads 0: the shown minute is the reading less one, round the hour.
  int targetMinute = (minuteReading + 59) % 60;
  if (target < hour) target += 24;
  int h = target - hour;
  if (targetMinute < minute) {
    // When the dialled minute has just passed in the current hour, h is 0 and wraps to 23: at
    // 10:30, 10:15 AM is 1425 minutes away.
    h = h - 1 >= 0 ? h - 1 : h + 23;
    targetMinute += 60;
  }
  return 60 * h + targetMinute - minute;
}

int UIAlarm::MinutesFromSecond(int wheelMinutes, int second) {
  if (wheelMinutes <= 0) return 0;
  // Five minutes ahead at second 20 leaves 280 s and gives 5; at second 40 it leaves 260 s and
  // gives 4. One minute ahead at second 50 would round to 0, so the minimum of 1 applies.
  const int seconds = 60 * wheelMinutes - second;
  return std::max(1, (seconds + 30) / 60);
}

int UIAlarm::DialledMinutes() const {
  // Hour, minute and second come from one clock reading, so a minute change cannot fall between
  // them.
  const engine::LocalDateTime now = Now();
  const int hi = wheelHour ? wheelHour->GetSelected() : 0;
  const int mi = wheelMin ? wheelMin->GetSelected() : 0;
  const int pi = wheelAMPM ? wheelAMPM->GetSelected() : 0;
  return MinutesFromSecond(GetWheelTimeInMinutes(hi, mi, pi, now.hour, now.minute), now.second);
}

int UIAlarm::GetWheelTimeInMinutes() const {
  const int minutes = DialledMinutes();
  engine::Debug::Log(fmt::format("Alarm in {} minutes", minutes));
  return minutes;
}
