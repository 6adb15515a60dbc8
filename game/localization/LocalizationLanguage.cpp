#include "game/localization/LocalizationLanguage.h"

#include "engine/serialization/Fields.h"

void LocalizationLanguage::Describe(engine::Fields& f) {
  f("name", name)("strings", strings, engine::IndexedBy<LocalizationKeys>{});
}
