/*
 * Picks a language record by name and looks up texts in it by key number. At creation the instance
 * takes the stored name, or else one worked out from the phone, and passes it to SetLanguage,
 * which turns the name into an index and fires onLocalize. Later lookups read only that index, so
 * SetLanguage has to run before GetLocalized can return real text. ChooseLanguage takes the same
 * path but stores the name first, which makes it win at the next start.
 */
#include "game/localization/LocalizationManager.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "engine/serialization/Fields.h"
#include "game/localization/RegionHelper.h"
#include "game/localization/ShippedLanguages.h"

namespace {

// The search resumes after the inserted text, so a replacement is not scanned again: with "--" to
// ",", "a----b" becomes "a,--b" and then "a,,b". The text to replace must not be empty, as an
// empty string is found at every position.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The language name a system language selects.
const char* LanguageForSystem(engine::SystemLanguage language) {
  using L = engine::SystemLanguage;
  switch (language) {
    case L::Chinese:
    case L::ChineseSimplified: return "Chinese (Mainland)";
    case L::ChineseTraditional: return "Chinese (Hong Kong)";
    case L::Czech: return "CZH";
    case L::Danish: return "DAN";
    case L::Dutch: return "DUT";
    case L::Finnish: return "FIN";
    case L::French: return "FRE";
    case L::German: return "GER";
    case L::Hungarian: return "HUN";
    case L::Indonesian: return "Indonesian";
    case L::Italian: return "ITA";
    case L::Japanese: return "Japanese";
    case L::Korean: return "Korean";
    case L::Norwegian: return "NOR";
    case L::Polish: return "POL";
    case L::Portuguese: return "Portuguese (Brazil)";
    case L::Russian: return "RUS";
    case L::Slovak: return "Slovak";
    case L::Spanish: return "SPE";
    case L::Swedish: return "SVE";
    case L::Thai: return "Thai";
    case L::Turkish: return "TUR";
    case L::Vietnamese: return "Vietnamese";
    default: return "English";
  }
}

}  // namespace

void LocalizationManager::Awake() {
  SingletonComponent::Awake();
  // A duplicate that did not become the instance leaves the language alone and does not fire
  // onLocalize.
  if (IsInstance()) SetLanguage(GetInitialLanguage());
}

void LocalizationManager::Describe(engine::Fields& f) {
  f("languages", languages)("testLanguage", testLanguage);
}

std::string LocalizationManager::GetLanguage() { return engine::PlayerPrefs::GetString("Language", ""); }

std::string LocalizationManager::GetInitialLanguage() {
  std::string stored = GetLanguage();
  if (!stored.empty()) return stored;

  std::string id = RegionHelper::GetLocaleIdentifier();
  engine::Debug::Log(fmt::format("SystemLanguage = {} countryCode = {} languageCode = {} localIdentifier = {}",
                                 engine::SystemInfo::systemLanguageName(), RegionHelper::GetLocaleCountryCode(),
                                 RegionHelper::GetLocaleLanguageCode(), id));
  if (!id.empty()) {
    // Order matters: "zh-Hant" and "zh-Hans" also contain "zh".
    static constexpr std::pair<std::string_view, const char*> kLocales[] = {
        {"zh-Hant", "Chinese (Hong Kong)"},
        {"zh-Hans", "Chinese (Mainland)"},
        {"zh", "Chinese (Hong Kong)"},
        {"kk", "Kazakh"},
    };
    // The first part found inside the identifier wins; an identifier such as "en" matches none and
    // leaves the decision to the system language.
    for (auto& [part, language] : kLocales) {
      if (id.find(part) != std::string::npos) return language;
    }
  }
  return LanguageForSystem(engine::SystemInfo::systemLanguage());
}

void LocalizationManager::SetLanguage(std::string_view language) {
  engine::Debug::Log(fmt::format("SetLanguage( {} )", language));
  langString = std::string(language);
  // Set before the search so that an unmatched name falls back to the first record. langString
  // still keeps the requested name, so it can differ from currentLanguage(). With no records at
  // all, index 0 is out of range and lookups give "MISSING".
  _currentLanguage = 0;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    if (languages[i] && languages[i]->name == language) _currentLanguage = static_cast<int>(i);
  }
  // Comes last because UITextLocalizer's listener fetches its text through the index set above.
  onLocalize.Invoke();
}

void LocalizationManager::ChooseLanguage(std::string_view language) {
  engine::PlayerPrefs::SetString("Language", std::string(language));
  SetLanguage(language);
}

std::string LocalizationManager::DisplayName(std::string_view language) {
  for (auto& [record, name] : kShippedLanguages) {
    if (record == language) return std::string(name);
  }
  return std::string(language);
}

std::string LocalizationManager::currentLanguage() const {
  if (_currentLanguage < 0 || static_cast<std::size_t>(_currentLanguage) >= languages.size()) return {};
  const LocalizationLanguage* language = languages[static_cast<std::size_t>(_currentLanguage)];
  return language ? language->name : std::string();
}

std::string LocalizationManager::GetLocalized(LocalizationKeys key) const {
  if (_currentLanguage < 0 || static_cast<std::size_t>(_currentLanguage) >= languages.size()) return "MISSING";
  const LocalizationLanguage* language = languages[static_cast<std::size_t>(_currentLanguage)];
  if (!language) return "MISSING";
  auto index = static_cast<int32_t>(key);
  if (index < 0 || index >= language->strings.Length()) return "MISSING";
  // An empty text counts as absent: a record that leaves a key out has no text for it.
  std::string text = language->strings[index];
  if (text.empty()) text = "MISSING";
  // The text is a local copy, so the record keeps its own "--" and backslash sequences.
  ReplaceAll(text, "--", ",");
  ReplaceAll(text, "\\n", "\n");
  return text;
}

std::string LocalizationManager::GetLocalized(std::string_view keyStr) const {
  auto key = LocalizationKeyFromName(keyStr);
  // The different reply tells an unknown name apart from a known key whose text is absent.
  if (!key) return "MISSING KEY";
  return GetLocalized(*key);
}
