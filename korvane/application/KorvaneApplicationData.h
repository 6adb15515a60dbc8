#pragma once
#include <cstdint>
#include <string_view>

#include "korvane/utils/DateTime.h"

namespace Korvane::Core {

// The user's stored birthday and age-gate flag, kept in the preference store field by field.
class KorvaneApplicationData {
 public:
  // The ticks of the unset birthday: the zero date, whose year is 1.
  static constexpr std::int64_t NO_BIRTHDAY_SET = 0;
  // Preference keys: the birthday as text (DateTime's text form), the flag as 1 or 0.
  static constexpr std::string_view BIRTHDAY_KEY = "APP_DATA_BDAY";
  static constexpr std::string_view BYPASS_AGE_GATE_KEY = "APP_DATA_BYPASS_AGE_GATE";

  // Loads both fields: a missing or unreadable birthday is unset, a missing flag is false.
  KorvaneApplicationData();

  // Writes both fields to the preference store.
  void Serialize() const;

  // Loaded and saved with the birthday; nothing in this app sets it.
  bool bypassAgeGate = false;
  // The user's date of birth; the zero date when unset.
  Utils::DateTime birthday{NO_BIRTHDAY_SET};
};

}  // namespace Korvane::Core
