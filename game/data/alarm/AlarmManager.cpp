#include "game/data/alarm/AlarmManager.h"

#include "game/utils/EventManager.h"

void AlarmManager::SetAlarm(bool on, int actualAlarmTimeLeft) {
  alarmData.active = on;
  alarmData.time = actualAlarmTimeLeft;
  EventManager::instance().SendEvent(GameEventIDs::AlarmModeChanged);
}
