/*
 * Reads the birthday and the age-gate flag from PlayerPrefs on construction; later changes to the
 * fields reach the store only through Serialize.
 */
#include "korvane/application/KorvaneApplicationData.h"

#include "engine/platform/PlayerPrefs.h"

namespace Korvane::Core {

KorvaneApplicationData::KorvaneApplicationData() {
  auto parsed = Utils::DateTime::Parse(engine::PlayerPrefs::GetString(BIRTHDAY_KEY, ""));
  // Text that does not parse leaves the member's default, the unset birthday.
  if (parsed) birthday = *parsed;
  bypassAgeGate = engine::PlayerPrefs::GetInt(BYPASS_AGE_GATE_KEY, 0) > 0;
}

void KorvaneApplicationData::Serialize() const {
  engine::PlayerPrefs::SetString(BIRTHDAY_KEY, birthday.ToString());
  engine::PlayerPrefs::SetInt(BYPASS_AGE_GATE_KEY, bypassAgeGate ? 1 : 0);
}

}  // namespace Korvane::Core
