#pragma once
#include "game/data/alarm/AlarmData.h"
#include "korvane/utils/Singleton.h"

// Keeps the app's picture of the toy's alarm and announces its changes (AlarmModeChanged).
class AlarmManager : public Korvane::Utils::Singleton<AlarmManager> {
 public:
  AlarmManager() = default;

  // Records the toy's own report of its alarm; nothing is sent to the toy.
  void SetAlarm(bool on, int actualAlarmTimeLeft);
  // True while the alarm is on.
  bool IsAvtive() const { return alarmData.active; }

  // Read directly by the status bar and the alarm screen.
  AlarmData alarmData;
};
