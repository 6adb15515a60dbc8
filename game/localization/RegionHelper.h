#pragma once
#include <string>

// Asks the phone for its locale.
class RegionHelper {
 public:
  // The phone's locale language ("en", "zh", ...), from java.util.Locale.getDefault().getLanguage();
  // empty when the phone gives none.
  static std::string GetLocaleIdentifier();
  // Always empty: the phone is not asked for its country.
  static std::string GetLocaleCountryCode() { return {}; }
  // Always empty: the language comes from GetLocaleIdentifier.
  static std::string GetLocaleLanguageCode() { return {}; }
};
