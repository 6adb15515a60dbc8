#pragma once
#include <string>

#include "engine/serialization/Record.h"
#include "game/localization/LocalizationKeys.h"
#include "game/utils/EnumeratedArrayString.h"

// One display language: its name (what the localisation manager selects it by: "English",
// "GER", ...) and one text per LocalizationKeys value. A record file gives the texts as an
// object keyed by key names; a key it leaves out has no text. An entry with an unknown key or a
// value that is not a text is logged as a warning (file, key, what was expected) and skipped.
class LocalizationLanguage : public engine::Record {
  DODA_RECORD(LocalizationLanguage)
 public:
  std::string name;
  EnumeratedArrayString strings{Korvane::Utils::EnumType<LocalizationKeys>{}};

  // Declares name and strings.
  void Describe(engine::Fields& f) override;
};
