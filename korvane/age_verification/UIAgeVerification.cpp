/*
 * Translates between the positions of three wheels and a calendar date, both ways. Wheel positions
 * count from 0, so the year is the position plus FirstYear(), while month and day are the position
 * plus 1. Start() and Show() both call Fill(), so the wheels have their entries whichever runs
 * first. After that only the day wheel changes length, following the year and month on show. The
 * buttons go to the age gate service, which decides about the age.
 */
#include "korvane/age_verification/UIAgeVerification.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/SystemInfo.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "korvane/age_verification/IAgeVerificationUIService.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/utils/MonthNames.h"
#include "korvane/utils/WallClock.h"

namespace Korvane::Core::AgeVerification {

void UIAgeVerification::Describe(engine::Fields& f) {
  f("buttonDone", buttonDone)("buttonCancel", buttonCancel)("uiWheelYear", uiWheelYear);
  f("uiWheelMonth", uiWheelMonth)("uiWheelDay", uiWheelDay)("textAgeWarning", textAgeWarning);
  f("fadeOutNonSelectedValuesOnWheelStop", fadeOutNonSelectedValuesOnWheelStop);
  f("fadeOutNonSelectedValuesSpeed", fadeOutNonSelectedValuesSpeed)("showMonthNames", showMonthNames);
}

// With the clock in 2024 this is 1904, the year at position 0.
int UIAgeVerification::FirstYear() const { return Utils::WallClock::Now().Year() - YEAR_SPREAD_PAST; }

void UIAgeVerification::Start() {
  _ageVerifcationUIService = ServiceRegistry::instance().GetService<IAgeVerificationUIService>();
  // The registry keeps its services for the life of the process.
  IAgeVerificationUIService* service = _ageVerifcationUIService;
  if (buttonDone) buttonDone->onClick.AddListener([service] {
    if (service) service->OnDoneClick();
  });
  if (buttonCancel) buttonCancel->onClick.AddListener([service] {
    if (service) service->OnCancelClick();
  });
  Fill();
  // The wheel callbacks hold a Ref and test it before use, instead of relying on a bare this
  // pointer.
  engine::Ref<UIAgeVerification> self(this);
  auto refill = [self] {
    if (self) self->RefillDays();
  };
  if (uiWheelYear) uiWheelYear->OnChangeCallback = refill;
  if (uiWheelMonth) uiWheelMonth->OnChangeCallback = refill;
  // Fill() gives the day wheel 31 entries whatever the month, so it is fitted here to the month on
  // show.
  RefillDays();
}

void UIAgeVerification::Fill() {
  // Besides saving work, this keeps a Start() that comes after Show() from filling the wheels
  // again or hiding a warning already on screen.
  if (hasBeenInit) return;
  const int year = Utils::WallClock::Now().Year();
  // In 2024 the entries run from 1904 to 2044, 141 in all.
  FillValues(uiWheelYear.get(), year - YEAR_SPREAD_PAST, year + YEAR_SPREAD_FUTURE);
  if (showMonthNames) {
    FillMonthNames();
  } else {
    FillValues(uiWheelMonth.get(), 1, 12);
  }
  FillValues(uiWheelDay.get(), 1, 31);
  if (textAgeWarning) textAgeWarning->node().SetActive(false);
  hasBeenInit = true;
}

// Only the number of entries is compared, not their texts. That suits the days, which begin at 1:
// going from January to March leaves the 31 entries alone. A range of the same length with another
// start would keep its old texts.
void UIAgeVerification::FillValues(UIParentalControlWheel* wheel, int startValue, int endValue) {
  if (!wheel) {
    engine::Debug::LogError("Missing UIParentalControlWheel oblect");
    return;
  }
  // The same number of entries: the wheel keeps them and its selection.
  if (wheel->NumEntries() == endValue - startValue + 1) return;
  std::vector<std::string> texts;
  for (int v = startValue; v <= endValue; ++v) texts.push_back(std::to_string(v));
  wheel->Init(texts, fadeOutNonSelectedValuesOnWheelStop, fadeOutNonSelectedValuesSpeed);
}

void UIAgeVerification::FillMonthNames() {
  if (!uiWheelMonth) {
    engine::Debug::LogError("Missing UIParentalControlWheel oblect");
    return;
  }
  // The names must run from January to December, because the position plus 1 is read as the month.
  uiWheelMonth->Init(Utils::MonthNames::ForLocale(engine::SystemInfo::locale()), fadeOutNonSelectedValuesOnWheelStop,
                     fadeOutNonSelectedValuesSpeed);
}

void UIAgeVerification::RefillDays() {
  if (!uiWheelYear || !uiWheelMonth) return;
  // With the clock in 2024, year position 96 is 1904 + 96 = 2000, and month position 1 is
  // February, so the day wheel gets 29 entries.
  const int year = uiWheelYear->GetShownIndex() + FirstYear();
  const int month = uiWheelMonth->GetShownIndex() + 1;
  FillValues(uiWheelDay.get(), 1, Utils::DateTime::DaysInMonth(year, month));
}

Utils::DateTime UIAgeVerification::GetBirthDay() const {
  // A missing wheel counts as position 0, and the clamp keeps the year within what DateTime can
  // hold.
  const int year = std::clamp((uiWheelYear ? uiWheelYear->GetShownIndex() : 0) + FirstYear(), Utils::DateTime::MIN_YEAR,
                              Utils::DateTime::MAX_YEAR);
  const int month = (uiWheelMonth ? uiWheelMonth->GetShownIndex() : 0) + 1;
  // A day wheel not refilled yet for its month (the month wheel still moving) counts as the
  // month's last day.
  const int day = std::min((uiWheelDay ? uiWheelDay->GetShownIndex() : 0) + 1, Utils::DateTime::DaysInMonth(year, month));
  // The result is dereferenced without a check, so the parts must form a real date. The year is
  // clamped and the day capped above (position 30 in April gives 30, not 31); the month relies on
  // the wheel staying within positions 0 to 11.
  return *Utils::DateTime::FromParts(year, month, day);
}

void UIAgeVerification::SelectClamped(UIParentalControlWheel* wheel, int index) {
  // An empty wheel has to leave here, since std::clamp with an upper bound of -1 below its lower
  // bound of 0 is undefined.
  if (!wheel || wheel->NumEntries() == 0) return;
  wheel->Select(std::clamp(index, 0, wheel->NumEntries() - 1));
}

void UIAgeVerification::SetDate(const Utils::DateTime& date) {
  // Positions run from 0 to 140. In 2024 a date in 1850 gives -54, which becomes 0 and shows 1904;
  // the days are then counted for that shown year, not for 1850.
  const int yearIndex = std::clamp(date.Year() - FirstYear(), 0, YEAR_SPREAD_PAST + YEAR_SPREAD_FUTURE);
  // The days of the date's own month first, so that its day is on the wheel.
  if (uiWheelDay) FillValues(uiWheelDay.get(), 1, Utils::DateTime::DaysInMonth(yearIndex + FirstYear(), date.Month()));
  SelectClamped(uiWheelDay.get(), date.Day() - 1);
  SelectClamped(uiWheelMonth.get(), date.Month() - 1);
  SelectClamped(uiWheelYear.get(), yearIndex);
}

void UIAgeVerification::Show(bool useApplicationAgeAsStart) {
  // Show() may come before the first frame's Start(), and SetDate() can select nothing on wheels
  // without entries.
  Fill();
  // A new request starts without the warning an earlier one ended with.
  if (textAgeWarning) textAgeWarning->node().SetActive(false);
  node().SetActive(true);
  Utils::DateTime start = Utils::WallClock::Now();
  if (useApplicationAgeAsStart) {
    Utils::DateTime stored = KorvaneApplication::instance().GetUserBirthDay();
    // No birthday stored (year 1): today, as the wheels have no such year.
    if (stored.Year() > 1) start = stored;
  }
  SetDate(start);
}

// The wheels keep their positions and the warning its state; the next Show() resets both.
void UIAgeVerification::Hide() { node().SetActive(false); }

void UIAgeVerification::ShowInvalidAgeWarning() {
  if (textAgeWarning) textAgeWarning->node().SetActive(true);
}

}  // namespace Korvane::Core::AgeVerification
