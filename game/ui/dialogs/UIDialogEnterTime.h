#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/IUIDialogEnterTime.h"
#include "game/ui/UIBase.h"
#include "korvane/utils/ui/UIParentalControlWheel.h"

namespace engine {
class Fields;
}

// The time entry (slot DialogEnterTime): hour, minute and AM/PM wheels. Show places the wheels
// on a time such as "7:05PM"; Yes hands back the wheels' time in the same form.
class UIDialogEnterTime : public UIBase, public IUIDialogEnterTime {
  DODA_DESCRIBED_COMPONENT(UIDialogEnterTime)

 public:
  using Wheel = Korvane::Core::AgeVerification::UIParentalControlWheel;

  // The AM/PM wheel's entries (repeated, so that the wheel has enough rows to scroll).
  static constexpr std::array<const char*, 8> POSTS = {"AM", "PM", "AM", "PM", "AM", "PM", "AM", "PM"};
  // Fade speed of the wheels' non-selected entries.
  static constexpr float WHEEL_FADE_SPEED = 3;

  UIDialogEnterTime() = default;

  engine::Ref<engine::Text> textMessage;
  engine::Ref<engine::Button> buttonYes;
  engine::Ref<engine::Button> buttonNo;
  engine::Ref<Wheel> wheelHour;
  engine::Ref<Wheel> wheelMin;
  engine::Ref<Wheel> wheelAMPM;

  void Describe(engine::Fields& f) override;
  // First frame: fills the wheels and wires the buttons.
  void Start() override;

  using UIBase::Show;
  // Opens the dialog on a time ("7:05PM"); the callbacks replace earlier ones.
  void Show(const std::string& time, const std::string& question,
            std::function<void(const std::string&)> onYesCallback, std::function<void()> onNoCallback) override;

  // The wheel entries a time text selects: hour − 1, minute, 0 for "AM" else 1. An hour or
  // minute that is not a number reads as 0; parts missing from a short text read as empty.
  struct WheelIndices {
    int hour = 0;
    int minute = 0;
    int post = 0;
  };
  static WheelIndices ParseTime(const std::string& time);
  // The time text of wheel entries: (hour + 1), ":", two-digit minute, POSTS[post] ("7:05PM").
  static std::string FormatTime(int hour, int minute, int post);

 private:
  void OnNo();
  void OnYes();

  std::function<void()> _onNoCallback;
  std::function<void(const std::string&)> _onYesCallback;
};
