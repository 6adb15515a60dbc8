#include "game/localization/LocalizationLanguage.h"

#include "engine/serialization/Fields.h"

void LocalizationLanguage::Describe(engine::Fields& f) {
  // A bad text (an unknown key, a value that is not a text) is reported and skipped: the rest of
  // the language loads.
  f("name", name)("strings", strings, engine::IndexedBy<LocalizationKeys>{}, engine::SkipBadEntries{});
}
