#pragma once
#include "game/data/alarm/AlarmData.h"
#include "korvane/utils/Singleton.h"

// Keeps the app's picture of the toy's alarm clock, switches the alarm through the toy link
// and announces its changes (AlarmModeChanged, and AlarmOff when it is switched off).
class AlarmManager : public Korvane::Utils::Singleton<AlarmManager> {
 public:
  // The largest shift, in minutes, between the time the user set and the time counted down to.
  static constexpr int MAX_ALARM_OFFSET = 60;

  AlarmManager() = default;

  // True once Load has run.
  bool HasLoaded() const { return _loaded; }
  // Starts with the alarm off at time 0; called once by the home screen's loading stage.
  void Load();
  // Records the toy's own report of its alarm; nothing is sent to the toy.
  void SetAlarm(bool on, int actualAlarmTimeLeft);
  // The user or the app switches the alarm. On: every prank is disarmed, a random shift is
  // drawn (none in one draw of five, else 10 to 30 percent of timeMinutes, at most an hour,
  // earlier or later), the toy gets the time and the shift, and the shifted time is counted
  // down to. Off: the toy's alarm is cleared and AlarmOff is sent. AlarmModeChanged comes last.
  void ToggleAlarm(bool on, int timeMinutes);
  // True while the alarm is on.
  bool IsAvtive() const { return alarmData.active; }

  // Read directly by the status bar and the alarm screen.
  AlarmData alarmData;

 private:
  // The random shift for a waiting time of timeMinutes.
  static int DrawOffset(int timeMinutes);

  bool _loaded = false;
};
