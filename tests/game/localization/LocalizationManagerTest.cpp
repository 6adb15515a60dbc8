/*
 * Covers how the manager chooses a language name, finds the record for it and turns a key into
 * display text. The choice is made in the creation hook, which runs when the component is on an
 * active node, so most tests fill the list first through MakeManager. SetLanguage then selects an
 * index and notifies the static onLocalize listeners, and GetLocalized reads from the selected
 * record. Lookups that fail return marker texts.
 */
#include "game/localization/LocalizationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "tests/game/localization/LocalizationFixture.h"

namespace {

using LocalizationManagerTest = LocalizationFixture;

// A non-empty stored name wins, then the locale for Chinese and Kazakh, then the system language.
// For instance "en-US" with ChineseTraditional gives Chinese (Hong Kong), while a stored "GER"
// beats a French phone.
TEST_F(LocalizationManagerTest, InitialLanguageFromStoredNameLocaleOrSystemLanguage) {
  struct Case {
    const char* stored;  // "Language" in the preference store; nullptr: absent
    const char* locale;
    const char* system;
    const char* chosen;
  };
  const Case cases[] = {
      {nullptr, "zh-CN", "English", "Chinese (Hong Kong)"},  // the locale language is only "zh"
      {nullptr, "zh-TW", "ChineseSimplified", "Chinese (Hong Kong)"},
      {nullptr, "kk-KZ", "Russian", "Kazakh"},
      {nullptr, "fr-FR", "French", "FRE"},
      {nullptr, "el-GR", "Greek", "English"},
      {nullptr, "de-DE", "German", "GER"},
      {nullptr, "pt-BR", "Portuguese", "Portuguese (Brazil)"},
      {nullptr, "en-US", "ChineseTraditional", "Chinese (Hong Kong)"},
      {nullptr, "en-US", "Chinese", "Chinese (Mainland)"},
      {nullptr, "", "Spanish", "SPE"},  // no locale: the system language decides
      {"GER", "fr-FR", "French", "GER"},
      {"", "fr-FR", "French", "FRE"},  // an empty stored name counts as none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " / " + c.system);
    engine::PlayerPrefs::DeleteAll();
    // A null entry leaves the preference absent, which is a different case from storing an empty
    // name.
    if (c.stored) engine::PlayerPrefs::SetString("Language", c.stored);
    engine::SystemInfo::Override(engine::DeviceInfoField::Locale, c.locale);
    ASSERT_TRUE(engine::SystemInfo::Override(engine::DeviceInfoField::Language, c.system));
    engine::Engine appEngine;
    engine::Node* node = appEngine.CreateNode("LocalizationManager");
    // The node is active, so the hook has already run when AddComponent returns. No records are
    // attached, yet langString holds the chosen name, which shows the choice does not depend on
    // the list.
    auto* manager = node->AddComponent<LocalizationManager>();
    EXPECT_EQ(manager->langString, c.chosen);
  }
}

TEST_F(LocalizationManagerTest, CreationLogsTheLocaleAndSelectsTheMatchingRecord) {
  engine::SystemInfo::Override(engine::DeviceInfoField::Locale, "de-AT");
  engine::SystemInfo::Override(engine::DeviceInfoField::Language, "German");
  AddLanguage("English");
  AddLanguage("GER");
  std::vector<std::string> lines;
  auto subscription = engine::Debug::OnLogMessage(
      [&](std::string_view message, std::string_view, engine::LogType) { lines.emplace_back(message); });
  int localized = 0;
  // Registered before the manager exists, in order to count the notification sent during creation.
  // The listener refers to a local variable, and the fixture removes it in TearDown because
  // onLocalize is shared between tests.
  LocalizationManager::onLocalize.AddListener([&] { ++localized; });

  LocalizationManager& manager = MakeManager();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "SystemLanguage = German countryCode =  languageCode =  localIdentifier = de",
                       "SetLanguage( GER )"}));
  EXPECT_EQ(localized, 1);
  EXPECT_EQ(manager.currentLanguage(), "GER");
  EXPECT_EQ(manager.GetLocalized(LocalizationKeys::ID_Yes), "GER yes");
}

// The records sit at index 0 (English), 1 and 2 (both FRE), so asking for "FRE" gives index 2.
// Names are compared case-sensitively: "fre" falls back to index 0.
TEST_F(LocalizationManagerTest, SetLanguageTakesTheLastExactMatchOrElseTheFirstRecord) {
  AddLanguage("English");
  AddLanguage("FRE").strings[LocalizationKeys::ID_Yes] = "first FRE";
  AddLanguage("FRE").strings[LocalizationKeys::ID_Yes] = "second FRE";
  LocalizationManager& manager = MakeManager();
  int localized = 0;
  LocalizationManager::onLocalize.AddListener([&] { ++localized; });

  manager.SetLanguage("FRE");
  EXPECT_EQ(manager.currentLanguageIndex(), 2);
  EXPECT_EQ(manager.GetLocalized(LocalizationKeys::ID_Yes), "second FRE");

  for (const char* unknown : {"Klingon", "fre", "ENGLISH"}) {
    manager.SetLanguage(unknown);
    EXPECT_EQ(manager.currentLanguageIndex(), 0) << unknown;
    // After a fallback langString keeps the name that was asked for, so it can differ from the
    // name of the record in use.
    EXPECT_EQ(manager.langString, unknown);
    EXPECT_EQ(manager.GetLocalized(LocalizationKeys::ID_Yes), "English yes");
  }
  // One call for "FRE" and three for the unknown names. A fallback notifies too, and the creation
  // came before the listener was added.
  EXPECT_EQ(localized, 4);
}

// The stored texts hold a backslash followed by "n", written "\\n" here, which becomes a real line
// break. "--" becomes a comma with the spaces around it kept, and $ placeholders pass through
// unchanged.
TEST_F(LocalizationManagerTest, TextsShowCommasAndLineBreaks) {
  auto& english = AddLanguage("English");
  english.strings[LocalizationKeys::ID_PrankWhenOr] = "$WHEN1 -- or $WHEN2";
  english.strings[LocalizationKeys::ID_LeaveAppMsg] = "Leaving--really?\\nSee you!\\n";
  english.strings[LocalizationKeys::ID_OK] = "a---b \\\\n";
  LocalizationManager& manager = MakeManager();
  EXPECT_EQ(manager.GetLocalized(LocalizationKeys::ID_PrankWhenOr), "$WHEN1 , or $WHEN2");
  EXPECT_EQ(manager.GetLocalized(LocalizationKeys::ID_LeaveAppMsg), "Leaving,really?\nSee you!\n");
  // Pairs are taken from the left; a backslash before the pair stays.
  EXPECT_EQ(manager.GetLocalized(LocalizationKeys::ID_OK), "a,-b \\\n");
}

// Two markers tell the failures apart: "MISSING KEY" for a name that is not a key, "MISSING" for a
// key without a text. Names must match exactly, so a trailing space or the number "21" fails.
TEST_F(LocalizationManagerTest, LookupByNameAndMissingTexts) {
  AddLanguage("English");
  LocalizationManager& manager = MakeManager();
  EXPECT_EQ(manager.GetLocalized("ID_Yes"), manager.GetLocalized(LocalizationKeys::ID_Yes));
  EXPECT_EQ(manager.GetLocalized("ID_Yes"), "English yes");
  EXPECT_EQ(manager.GetLocalized("ID_WorstAlarm"), "MISSING");  // a key without a text
  for (const char* name : {"id_yes", "ID_Yes ", "", "21", "ID_Nope"}) {
    EXPECT_EQ(manager.GetLocalized(name), "MISSING KEY") << name;
  }
  EXPECT_EQ(manager.GetLocalized(static_cast<LocalizationKeys>(123)), "MISSING");
  // A value outside the key range must give the marker and not be used as an index.
  EXPECT_EQ(manager.GetLocalized(static_cast<LocalizationKeys>(-1)), "MISSING");
}

TEST_F(LocalizationManagerTest, EveryLookupIsMissingWithoutALanguage) {
  // Created inactive: its creation hook has not run, so no language is set yet.
  AddLanguage("English");
  engine::Node* node = engine.CreateNode("LocalizationManager");
  node->SetActive(false);
  auto* manager = node->AddComponent<LocalizationManager>();
  manager->languages.push_back(records[0].get());
  EXPECT_EQ(manager->currentLanguageIndex(), -1);
  EXPECT_EQ(manager->currentLanguage(), "");
  EXPECT_EQ(manager->GetLocalized(LocalizationKeys::ID_Yes), "MISSING");
  // The name itself is a valid key, so this gives "MISSING" and not "MISSING KEY".
  EXPECT_EQ(manager->GetLocalized("ID_Yes"), "MISSING");

  // With no records at all, setting a language still finds nothing.
  manager->languages.clear();
  manager->SetLanguage("English");
  EXPECT_EQ(manager->GetLocalized(LocalizationKeys::ID_Yes), "MISSING");
  // An empty slot in the scene's list reads as missing too.
  manager->languages.push_back(nullptr);
  // Matching names has to get past the null slot, and the lookup afterwards must cope with having
  // no record behind it.
  manager->SetLanguage("English");
  EXPECT_EQ(manager->GetLocalized(LocalizationKeys::ID_Yes), "MISSING");
}

}  // namespace
