/*
 * Holds the alarm state that the screens read and keeps it in step with the toy. ToggleAlarm sends
 * a change to the toy, while SetAlarm only records one; both update alarmData before announcing
 * AlarmModeChanged, so listeners read the new state.
 */
#include "game/data/alarm/AlarmManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/comms/BLEManager.h"
#include "game/data/prank/PrankManager.h"
#include "game/utils/EventManager.h"

void AlarmManager::Load() {
  alarmData = AlarmData{};
  _loaded = true;
}

void AlarmManager::SetAlarm(bool on, int actualAlarmTimeLeft) {
  alarmData.active = on;
  alarmData.time = actualAlarmTimeLeft;
  EventManager::instance().SendEvent(GameEventIDs::AlarmModeChanged);
}

int AlarmManager::DrawOffset(int timeMinutes) {
  int r = engine::Random::RangeInt(0, 5);
  if (r == 0) return 0;
  float f = engine::Random::RangeFloat(0.1f, 0.3f);
  // Single precision, truncated toward zero, as the toy's countdown was always computed.
  auto p = static_cast<int>(f * static_cast<float>(timeMinutes));
  // Draws 1 and 2 lengthen the wait, higher ones shorten it: 100 minutes at 0.25 gives +25 or -25,
  // while 600 at 0.2 gives 120, clamped to 60.
  int offset = r <= 2 ? p : -p;
  return std::clamp(offset, -MAX_ALARM_OFFSET, MAX_ALARM_OFFSET);
}

void AlarmManager::ToggleAlarm(bool on, int timeMinutes) {
  alarmData.active = on;
  BLEManager* link = BLEManager::instance();
  if (on) {
    PrankManager::instance().DisableAllPranks(true);
    int offset = DrawOffset(timeMinutes);
    if (link) link->SetAlarmTime(timeMinutes, offset);
    alarmData.time = timeMinutes + offset;
  } else {
    if (link) link->SetAlarmTime(0, 0);
    EventManager::instance().SendEvent(GameEventIDs::AlarmOff);
  }
  EventManager::instance().SendEvent(GameEventIDs::AlarmModeChanged);
}
