#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Utils {

// The full month names, January first, in the language of a locale code ("fr-FR", "pt_BR",
// "zh-Hant"), as that language writes them standing alone. Languages the app does not ship
// get the English names.
class MonthNames {
 public:
  static std::vector<std::string> ForLocale(std::string_view locale);
};

}  // namespace Korvane::Utils
