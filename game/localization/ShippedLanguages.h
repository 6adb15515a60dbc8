#pragma once
#include <string_view>
#include <utility>

// The one list of the languages that ship, one record each (assets/records/languages/NAME.json),
// in the main scene's order: English first, since a phone language without a record gets the
// first one. Each is its record's name and the name the language calls itself (the settings'
// language list shows that). The table below and the main scene's list of records
// (tools/assets/make-scenes reads this list) are made from it.
#define DODA_LANGUAGES(X) \
  X("English", "English") \
  X("Chinese (Mainland)", "简体中文") \
  X("Chinese (Hong Kong)", "繁體中文（香港）") \
  X("Kazakh", "Қазақша") \
  X("CZH", "Čeština") \
  X("DAN", "Dansk") \
  X("DUT", "Nederlands") \
  X("FIN", "Suomi") \
  X("FRE", "Français") \
  X("GER", "Deutsch") \
  X("HUN", "Magyar") \
  X("Indonesian", "Bahasa Indonesia") \
  X("ITA", "Italiano") \
  X("Japanese", "日本語") \
  X("Korean", "한국어") \
  X("NOR", "Norsk") \
  X("POL", "Polski") \
  X("Portuguese (Brazil)", "Português (Brasil)") \
  X("RUS", "Русский") \
  X("Slovak", "Slovenčina") \
  X("SPE", "Español") \
  X("SVE", "Svenska") \
  X("Thai", "ไทย") \
  X("TUR", "Türkçe") \
  X("Vietnamese", "Tiếng Việt")

// The shipped languages in the list's order: the record's name, then the language's own name.
inline constexpr std::pair<std::string_view, std::string_view> kShippedLanguages[] = {
#define DODA_LANGUAGE(record, ownName) {record, ownName},
    DODA_LANGUAGES(DODA_LANGUAGE)
#undef DODA_LANGUAGE
};
