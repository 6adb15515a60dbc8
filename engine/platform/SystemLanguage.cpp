/*
 * Converts between language numbers, their names and locale codes. Names come from a table indexed
 * by the enumeration's number, which serves both directions. A locale is cut down to its language
 * part and looked up in a table of codes, except Chinese, whose variant depends on what follows
 * the language.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {

namespace {

// Position is the enumeration's number, so the order must match SystemLanguage exactly: German =
// 15 reads kNames[15]. That is why "Hindi" (43) follows "Unknown" (42).
constexpr std::array<std::string_view, 44> kNames = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech",
    "Danish", "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek",
    "Hebrew", "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian",
    "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian",
    "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese",
    "ChineseSimplified", "ChineseTraditional", "Unknown", "Hindi",
};

// ISO 639-1 codes (and the old codes some systems still report) of each language.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque}, {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch}, {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German}, {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew}, {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian}, {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
    {"hi", SystemLanguage::Hindi},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Chinese is told apart by script (Hans/Hant) or, failing that, by region.
SystemLanguage ChineseVariant(std::string_view rest) {
  // Lowercased once so that "Hant", "HANT" and "hant" all match below.
  const std::string r = Lower(rest);
  // A script may stand anywhere in the rest: "zh-Hans-HK" arrives as "Hans-HK" and gives
  // ChineseSimplified, though HK alone would give ChineseTraditional.
  if (r.find("hant") != std::string::npos) return SystemLanguage::ChineseTraditional;
  if (r.find("hans") != std::string::npos) return SystemLanguage::ChineseSimplified;
  for (std::string_view region : {"tw", "hk", "mo"}) {
    // Only the first two characters are compared, so a region counts when it directly follows the
    // language: "zh_TW" arrives as "TW".
    if (r.substr(0, 2) == region) return SystemLanguage::ChineseTraditional;
  }
  for (std::string_view region : {"cn", "sg"}) {
    if (r.substr(0, 2) == region) return SystemLanguage::ChineseSimplified;
  }
  // Plain "zh", or a region in neither list, stays the unspecific Chinese.
  return SystemLanguage::Chinese;
}

}  // namespace

std::string_view ToString(SystemLanguage language) {
  const auto i = static_cast<size_t>(language);
  // A negative number becomes a huge size_t, so this one check covers both ends of the range.
  return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    // Case matters here: "german" finds nothing. "Unknown" is itself in the table, so it returns a
    // value and not nullopt.
    if (kNames[i] == name) return static_cast<SystemLanguage>(i);
  }
  return std::nullopt;
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // Drop the codeset and modifier: "de_DE.UTF-8@euro" -> "de_DE".
  locale = locale.substr(0, locale.find_first_of(".@"));
  // Tested after the cut, so "C.UTF-8" also counts as "C" and gives English.
  if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;
  const size_t sep = locale.find_first_of("_-");
  // Without a separator, sep is npos and substr takes the whole text: "de" gives "de", and "de_DE"
  // gives "de" as well.
  const std::string code = Lower(locale.substr(0, sep));
  const std::string_view rest = sep == std::string_view::npos ? std::string_view() : locale.substr(sep + 1);
  // "zh" has no row in kCodes; without this branch Chinese locales would end as Unknown.
  if (code == "zh") return ChineseVariant(rest);
  for (const auto& [c, language] : kCodes) {
    if (c == code) return language;
  }
  return SystemLanguage::Unknown;
}

}  // namespace engine
