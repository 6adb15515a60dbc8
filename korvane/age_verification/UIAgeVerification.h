#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "korvane/utils/DateTime.h"
#include "korvane/utils/ui/UIParentalControlWheel.h"

namespace engine {
class Fields;
}

namespace Korvane::Core::AgeVerification {

class IAgeVerificationUIService;

// The age gate's screen: year, month and day wheels for a date of birth, done and cancel
// buttons (handled by the age gate service) and a warning shown when the age is too low. The
// year wheel runs from 120 years ago to 20 years ahead; the day wheel has as many days as the
// month on show has in the year on show, refilled whenever either wheel comes to rest.
class UIAgeVerification : public engine::Component {
  DODA_DESCRIBED_COMPONENT(UIAgeVerification)

 public:
  static constexpr int YEAR_SPREAD_PAST = 120;
  static constexpr int YEAR_SPREAD_FUTURE = 20;

  UIAgeVerification() = default;

  engine::Ref<engine::Button> buttonDone;
  engine::Ref<engine::Button> buttonCancel;
  engine::Ref<UIParentalControlWheel> uiWheelYear;
  engine::Ref<UIParentalControlWheel> uiWheelMonth;
  engine::Ref<UIParentalControlWheel> uiWheelDay;
  engine::Ref<engine::Text> textAgeWarning;
  bool fadeOutNonSelectedValuesOnWheelStop = false;
  float fadeOutNonSelectedValuesSpeed = 3;
  // Month names of the phone's locale (else the numbers 1 to 12).
  bool showMonthNames = true;
  // True once the wheels are filled.
  bool hasBeenInit = false;

  void Describe(engine::Fields& f) override;
  // First frame: wires the buttons to the service and the year and month wheels to the days.
  void Start() override;

  // Fills the wheels when not done yet, shows the screen and puts the wheels on the stored
  // birthday (useApplicationAgeAsStart; today when none is stored) or on today.
  virtual void Show(bool useApplicationAgeAsStart);
  virtual void Hide();
  // Shows the too-young warning (until the screen is shown again for a new request).
  virtual void ShowInvalidAgeWarning();
  // The date on the wheels, at midnight.
  Utils::DateTime GetBirthDay() const;
  // Puts the wheels on a date (the day wheel first refilled for its month; a year beyond the
  // wheel shows its nearest end).
  void SetDate(const Utils::DateTime& date);

 private:
  void Fill();
  void FillValues(UIParentalControlWheel* wheel, int startValue, int endValue);
  void FillMonthNames();
  void RefillDays();
  int FirstYear() const;
  static void SelectClamped(UIParentalControlWheel* wheel, int index);

  IAgeVerificationUIService* _ageVerifcationUIService = nullptr;
};

}  // namespace Korvane::Core::AgeVerification
