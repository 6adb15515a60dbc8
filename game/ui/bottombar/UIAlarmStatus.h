#pragma once
#include "engine/core/Task.h"
#include "game/ui/bottombar/UIStatusButton.h"

class GameEventArgs;

// The status bar's alarm button: on while the toy's alarm is set, with a countdown that hides
// the button and sends AlarmOff when the alarm's time has run out. A tap opens the alarm screen.
class UIAlarmStatus : public UIStatusButton {
  DODA_COMPONENT(UIAlarmStatus)

 protected:
  void Init() override;

 private:
  // Every alarm change: restarts the countdown from the alarm's time.
  void OnAlarmModeChanged(const GameEventArgs* args);
  void OnTapped();
  // The countdown: hides the button and sends AlarmOff after `seconds`.
  engine::Task HideIn(float seconds);
};
