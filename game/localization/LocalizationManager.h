#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "game/localization/LocalizationKeys.h"
#include "game/localization/LocalizationLanguage.h"
#include "korvane/utils/SingletonComponent.h"

// Chooses the display language when it is created (the user's stored choice, else the phone's
// locale and system language), and gives the text of a key in that language. The user may
// choose another on the settings screen; the choice is stored and kept across restarts.
class LocalizationManager : public Korvane::Utils::SingletonComponent<LocalizationManager> {
  DODA_COMPONENT(LocalizationManager)
 public:
  LocalizationManager() = default;
  LocalizationManager(const LocalizationManager&) = default;

  // The text of a key in the current language, with "--" shown as "," and a backslash
  // followed by "n" as a line break; "MISSING" when the language or the text is missing.
  std::string GetLocalized(LocalizationKeys key) const;
  // The text of a key given by its exact name; "MISSING KEY" when no key has that name.
  std::string GetLocalized(std::string_view keyStr) const;
  // Selects the language whose record name matches exactly (the last match wins; with none
  // the first record is selected) and fires onLocalize.
  void SetLanguage(std::string_view language);
  // The language name kept in the preference store under "Language"; empty when there is none.
  static std::string GetLanguage();
  // The user's choice: selects the language and keeps it under "Language" for the next starts.
  void ChooseLanguage(std::string_view language);
  // The name a language record is shown under, in its own language ("FRE": "Français"); the
  // record name itself for a record this table does not know.
  static std::string DisplayName(std::string_view language);

  // The name of the selected language record; empty when none is selected.
  std::string currentLanguage() const;
  // The index of the selected record in languages (-1 before a language is set).
  int currentLanguageIndex() const { return _currentLanguage; }

  // Declares languages and testLanguage.
  void Describe(engine::Fields& f) override;

  // Fired whenever the language is set.
  static inline engine::Event<> onLocalize;

  // The available languages (set in the scene).
  std::vector<const LocalizationLanguage*> languages;
  // The name last passed to SetLanguage.
  std::string langString = "English";
  // Set in the scene; nothing reads it.
  std::string testLanguage;

 protected:
  // The creation hook: when this component becomes the instance, selects the initial language.
  void Awake() override;

 private:
  // The language to start with: a stored choice, else the locale, else the system language.
  static std::string GetInitialLanguage();

  int _currentLanguage = -1;
};
