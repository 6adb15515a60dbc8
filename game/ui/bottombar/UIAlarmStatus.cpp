/*
 * Turns each AlarmModeChanged event into an icon, a visibility and a fresh countdown, reading the
 * alarm from AlarmManager because the event's argument is ignored.
 */
#include "game/ui/bottombar/UIAlarmStatus.h"

#include <fmt/format.h>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/ui/UIManager.h"
#include "game/utils/EventManager.h"

void UIAlarmStatus::Init() {
  if (hideIfOff) {
    SetVisible(false);
  } else {
    SetIcon(spriteOff);
  }
  EventManager::instance().AddListener(GameEventIDs::AlarmModeChanged,
                                       GameEventCallback(this, &UIAlarmStatus::OnAlarmModeChanged));
  OnTap(&UIAlarmStatus::OnTapped);
}

void UIAlarmStatus::OnTapped() {
  if (UIManager::HasInstance()) UIManager::instance()->GotoSubMenu(SubMenus::Alarm);
  PlayTapSound();
}

void UIAlarmStatus::OnAlarmModeChanged(const GameEventArgs*) {
  // Ends the previous countdown first, so that a changed or cancelled alarm is not hidden at the
  // old time.
  StopAllTasks();
  const AlarmData& alarm = AlarmManager::instance().alarmData;
  SetIcon(alarm.active ? spriteOn : spriteOff);
  if (hideIfOff) SetVisible(alarm.active);
  // The time is in minutes: 5 gives HideIn(300). The button is made visible before this, since
  // hiding a node ends its tasks.
  if (alarm.active) StartTask(HideIn(static_cast<float>(alarm.time) * 60.0f));
}

engine::Task UIAlarmStatus::HideIn(float seconds) {
  engine::Debug::Log(fmt::format("Hide alarm in {}", seconds));
  co_await engine::Seconds(seconds);
  SetVisible(false);
  EventManager::instance().SendEvent(GameEventIDs::AlarmOff);
}
