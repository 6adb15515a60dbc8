#pragma once
#include <array>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}
namespace Korvane::Core::AgeVerification {
class UIParentalControlWheel;
}
class GameEventArgs;

// The alarm screen: the user dials a clock time on three wheels (hour, minute, AM/PM) and
// switches the toy's alarm on (after a confirmation, for the minutes from now until the dialled
// time) or off with a toggle pair. A clock animation runs while the alarm is on. The toggles
// and the clock follow the alarm manager, whoever changed it (the user, the app or the toy).
// Only a time the user dialled since the screen was shown, later than the current minute, is
// ever set; otherwise the user is told so and the alarm stays off.
class UIAlarm : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIAlarm)

 public:
  using Wheel = Korvane::Core::AgeVerification::UIParentalControlWheel;

  // The entries of the AM/PM wheel: an even index is AM, an odd one PM.
  static constexpr std::array<std::string_view, 8> POSTS = {"AM", "PM", "AM", "PM", "AM", "PM", "AM", "PM"};
  static constexpr float WHEEL_FADE_SPEED = 3.0f;

  UIAlarm() = default;

  engine::Ref<engine::Toggle> toggleOn;
  engine::Ref<engine::Toggle> toggleOff;
  engine::Ref<engine::Button> buttonBack;
  // Enabled exactly while the alarm is on.
  engine::Ref<engine::Animator> animatorClock;
  engine::Ref<Wheel> wheelHour;
  engine::Ref<Wheel> wheelMin;
  engine::Ref<Wheel> wheelAMPM;
  // Not used by the screen.
  engine::Ref<engine::Dropdown> dropdownTime;

  void Describe(engine::Fields& f) override;
  // First frame: the back button, the AlarmOff listener, the wheels filled and set to now.
  void Start() override;
  // Every showing: the toggles and the clock mirror the alarm, the wheels show the time now.
  void OnEnable() override;

  // The On toggle changed: on asks for confirmation and sets the alarm; off clears it.
  void SetAlarm(bool value);

  // Minutes from now (hour `hour`, minute `minute`, 24-hour clock) until the dialled time, from
  // the wheels' readings: each reports, for the entry with list index i on show, i + 1 (modulo
  // its entry count). Between 0 and 1439.
  static int GetWheelTimeInMinutes(int hourReading, int minuteReading, int postReading, int hour, int minute);
  // The whole minutes the toy counts for a dialled time `wheelMinutes` minutes ahead of the
  // current minute, at second `second` of it: the nearest whole minute to the seconds left, at
  // least one (the toy reads 0 as off). 0 for a dialled time equal to the current minute.
  static int MinutesFromSecond(int wheelMinutes, int second);
  // The minutes to send for the wheels as they stand and the phone's clock, logged as
  // "Alarm in N minutes"; 0 when the dialled time is the current minute.
  int GetWheelTimeInMinutes() const;
  // True once the user has turned a wheel since the screen was last shown.
  bool WheelsDialled() const { return _dialled; }

 private:
  void OnAlarmOff(const GameEventArgs* args);
  void OnAlarmModeChanged(const GameEventArgs* args);
  // The toggles and the clock show `on` without running the On toggle's handler.
  void ShowAlarm(bool on);
  // Tells the user to dial a later time and shows the alarm off, when the wheels were not
  // turned or show the current minute; false when the dialled time can be set.
  bool RefuseUndialled(int minutes);
  // The minutes of the wheels as they stand (see GetWheelTimeInMinutes), without a log line.
  int DialledMinutes() const;
  // The wheels set to the phone's time now.
  void AdjustToNow();
  void AnimateClock(bool on);

  int _toggleOnListener = 0;
  // Set while the screen itself moves the toggles or the wheels.
  bool _mirroring = false;
  bool _adjusting = false;
  bool _dialled = false;
};
