/*
 * Converts keys to names and back through a table built from the same list as the enumeration.
 */
#include "game/localization/LocalizationKeys.h"

#include <array>

namespace {

constexpr std::array<std::string_view, kLocalizationKeyCount> kNames = {
#define DODA_LOCALIZATION_KEY(name) #name,
    DODA_LOCALIZATION_KEYS(DODA_LOCALIZATION_KEY)
#undef DODA_LOCALIZATION_KEY
};

}  // namespace

std::string ToString(LocalizationKeys key) {
  auto i = static_cast<int32_t>(key);
  // The table index equals the key's value, so 2 gives "ID_When", while -1 fails the check and
  // gives "-1".
  if (i >= 0 && i < kLocalizationKeyCount) return std::string(kNames[static_cast<std::size_t>(i)]);
  return std::to_string(i);
}

std::optional<LocalizationKeys> LocalizationKeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<LocalizationKeys>(i);
  }
  return std::nullopt;
}
