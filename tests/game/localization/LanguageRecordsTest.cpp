/*
 * Loads the real language records from the assets folder and holds them against the key
 * enumeration, the English record, the shipped list and the main scene's data, then lets a manager
 * choose among them for a range of phone settings. The asset root is shared state: the fixture
 * points it at the repository's assets before each test, and the last test redirects it to a
 * temporary folder holding a partly bad record. Tests that need a manager add it to an inactive
 * node, fill its languages and only then activate the node, because the language is chosen on
 * activation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "game/GameStateTypes.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/ShippedLanguages.h"
#include "engine/core/Debug.h"
#include "tests/devices/system/TempDir.h"
#include "tests/game/localization/LocalizationFixture.h"

namespace {

// Climbs from this source file through localization, game and tests to the repository root, one
// parent_path() per level after the file name itself. Moving this file to another depth means
// changing the number of calls.
std::filesystem::path AssetsFolder() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
}

class LanguageRecordsTest : public LocalizationFixture {
 protected:
  void SetUp() override {
    LocalizationFixture::SetUp();
    RegisterGameStateTypes();
    engine::Resources::SetRoot(AssetsFolder());
  }
  void TearDown() override {
    // Resources is reached through static calls, so whatever a test loaded or redirected would
    // otherwise carry over into the next one.
    engine::Resources::Clear();
    LocalizationFixture::TearDown();
  }
};

// The language names the manager can choose, each of which ships a record, in the list's order.
std::vector<std::string> LanguageNames() {
  std::vector<std::string> names;
  for (auto& [record, ownName] : kShippedLanguages) names.emplace_back(record);
  return names;
}

// The $PLACEHOLDERS of a text.
std::set<std::string> Placeholders(const std::string& text) {
  // A set, so a translation may reorder or repeat placeholders: "$NAME at $TIME" and "$TIME:
  // $NAME, $NAME" both give {$NAME, $TIME}. A match ends at the first character that is not a
  // capital or a digit, so "$NAMEs" yields $NAME.
  std::set<std::string> out;
  static const std::regex placeholder(R"(\$[A-Z0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it) {
    out.insert(it->str());
  }
  return out;
}

TEST_F(LanguageRecordsTest, EveryRecordHasATextForEveryKeyWithTheEnglishPlaceholders) {
  auto english = engine::Resources::Load<LocalizationLanguage>("languages/English");
  // The streamed part is evaluated only when the assertion fails, so errors().front() is not
  // called on a successful load.
  ASSERT_TRUE(english) << english.errors().front().ToString();
  std::set<std::string> shipped;
  // The folder drives the loop, not the shipped list, so a record file that nobody listed is
  // checked too and shows up in the comparison at the end.
  for (const auto& file : std::filesystem::directory_iterator(AssetsFolder() / "records" / "languages")) {
    const std::string stem = file.path().stem().string();
    const std::string asset = "languages/" + stem;
    auto loaded = engine::Resources::Load<LocalizationLanguage>(asset);
    ASSERT_TRUE(loaded) << asset << ": " << loaded.errors().front().ToString();
    const LocalizationLanguage& language = *loaded.value();
    EXPECT_EQ(language.name, stem) << "the record is named like its file";
    shipped.insert(language.name);
    // Fatal, because the loop below indexes strings up to kLocalizationKeyCount.
    ASSERT_EQ(language.strings.Length(), kLocalizationKeyCount) << asset;
    for (int i = 0; i < kLocalizationKeyCount; ++i) {
      const std::string key = ToString(static_cast<LocalizationKeys>(i));
      EXPECT_FALSE(language.strings[i].empty()) << asset << " " << key;
      EXPECT_EQ(Placeholders(language.strings[i]), Placeholders(english.value()->strings[i])) << asset << " " << key;
    }
  }
  const std::vector<std::string> names = LanguageNames();
  // Compared in both directions: a file missing from the list fails, and so does a listed name
  // without a file. Sets are used because directory iteration has no defined order.
  EXPECT_EQ(shipped, std::set<std::string>(names.begin(), names.end()));
}

// Every phone language the manager maps gets its own record once the scene's records are loaded;
// a language without a record falls back to the first one, English.
TEST_F(LanguageRecordsTest, EachPhoneLanguageGetsItsRecordFromTheScenesList) {
  nlohmann::json scene;
  std::vector<engine::AssetError> errors;
  ASSERT_TRUE(engine::JsonFile::Read(AssetsFolder() / "scenes" / "main.json", scene, errors));
  std::vector<std::string> assets;
  // Nodes without components and components without a type name get defaults from value(), so they
  // are passed over instead of throwing.
  for (const auto& node : scene["nodes"]) {
    for (const auto& component : node.value("components", nlohmann::json::array())) {
      if (component.value("component", "") == "LocalizationManager") assets = component["languages"];
    }
  }
  std::vector<std::string> expected;
  for (const std::string& name : LanguageNames()) expected.push_back("languages/" + name);
  // Compares vectors, so the order counts as well as the content. If no manager was found, assets
  // is still empty and the test stops here, before front() is called on it.
  ASSERT_EQ(assets, expected);
  ASSERT_EQ(assets.front(), "languages/English");
  struct Case {
    const char* locale;
    const char* systemLanguage;
    const char* chosen;
  };
  // An empty locale leaves the choice to the system language, as in the first row. Where the two
  // disagree the locale wins: zh-TW on an English system gives Chinese (Hong Kong), and kk-KZ on a
  // Russian one gives Kazakh. Greek has no record and ends at English.
  const Case cases[] = {
      {"", "ChineseSimplified", "Chinese (Mainland)"}, {"zh-TW", "English", "Chinese (Hong Kong)"},
      {"kk-KZ", "Russian", "Kazakh"},               {"cs-CZ", "Czech", "CZH"},
      {"da-DK", "Danish", "DAN"},                   {"nl-NL", "Dutch", "DUT"},
      {"fi-FI", "Finnish", "FIN"},                  {"fr-FR", "French", "FRE"},
      {"de-DE", "German", "GER"},                   {"hu-HU", "Hungarian", "HUN"},
      {"id-ID", "Indonesian", "Indonesian"},        {"it-IT", "Italian", "ITA"},
      {"ja-JP", "Japanese", "Japanese"},            {"ko-KR", "Korean", "Korean"},
      {"nb-NO", "Norwegian", "NOR"},                {"pl-PL", "Polish", "POL"},
      {"pt-BR", "Portuguese", "Portuguese (Brazil)"}, {"ru-RU", "Russian", "RUS"},
      {"sk-SK", "Slovak", "Slovak"},                {"es-ES", "Spanish", "SPE"},
      {"sv-SE", "Swedish", "SVE"},                  {"th-TH", "Thai", "Thai"},
      {"tr-TR", "Turkish", "TUR"},                  {"vi-VN", "Vietnamese", "Vietnamese"},
      {"el-GR", "Greek", "English"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Both overrides must be in place before the node is activated below, since that is when the
    // manager reads them.
    engine::SystemInfo::Override(engine::DeviceInfoField::Locale, c.locale);
    engine::SystemInfo::Override(engine::DeviceInfoField::Language, c.systemLanguage);
    engine::Node* node = engine.CreateNode("LocalizationManager");
    node->SetActive(false);
    auto* manager = node->AddComponent<LocalizationManager>();
    for (const auto& asset : assets) {
      auto loaded = engine::Resources::Load<LocalizationLanguage>(asset);
      ASSERT_TRUE(loaded) << asset;
      manager->languages.push_back(loaded.value());
    }
    node->SetActive(true);
    EXPECT_EQ(manager->currentLanguage(), c.chosen);
    // Each case ends with a destroy and a frame, so the next manager is not created in the same
    // frame in which the previous one was destroyed.
    engine.Destroy(node);
    engine.RunFrame();
  }
}

TEST_F(LanguageRecordsTest, GermanPhoneGetsTheGermanRecord) {
  engine::SystemInfo::Override(engine::DeviceInfoField::Locale, "de-DE");
  engine::SystemInfo::Override(engine::DeviceInfoField::Language, "German");
  engine::Node* node = engine.CreateNode("LocalizationManager");
  node->SetActive(false);
  auto* manager = node->AddComponent<LocalizationManager>();
  for (const char* asset : {"languages/English", "languages/GER"}) {
    auto loaded = engine::Resources::Load<LocalizationLanguage>(asset);
    ASSERT_TRUE(loaded);
    manager->languages.push_back(loaded.value());
  }
  node->SetActive(true);
  EXPECT_EQ(manager->currentLanguage(), "GER");
  EXPECT_NE(manager->GetLocalized(LocalizationKeys::ID_Yes), "MISSING");
  // Index 21 is the value of ID_Yes. Differing from the English text shows that the German record
  // supplied the string and not merely its name.
  EXPECT_NE(manager->GetLocalized(LocalizationKeys::ID_Yes),
            engine::Resources::Load<LocalizationLanguage>("languages/English").value()->strings[21]);
}

TEST_F(LanguageRecordsTest, ABadTextIsReportedAndSkippedAndTheRestOfTheLanguageLoads) {
  TempDir assets;
  std::filesystem::create_directories(assets / "records/languages");
  // Two good texts, ID_Yes and ID_Home, surround three bad entries: an unknown key, a number and a
  // list. This shows that loading carries on after each kind of error.
  assets.Write("records/languages/Odd.json", R"({"record": "LocalizationLanguage", "name": "Odd", "strings": {
      "ID_Yes": "Ja", "ID_Banana": "Banane", "ID_No": 7, "ID_Back": ["Zurück"], "ID_Home": "Start"}})");
  engine::Resources::SetRoot(assets.path());
  std::vector<std::pair<engine::LogType, std::string>> lines;
  // Subscribed before the load so that its warnings are caught. The callback writes to lines by
  // reference, so lines is declared first and outlives the subscription; each message is copied
  // into a string.
  engine::Subscription capture = engine::Debug::OnLogMessage(
      [&](std::string_view message, std::string_view, engine::LogType type) { lines.emplace_back(type, message); });

  auto loaded = engine::Resources::Load<LocalizationLanguage>("languages/Odd");
  ASSERT_TRUE(loaded) << loaded.ErrorText();
  const LocalizationLanguage& language = *loaded.value();
  EXPECT_EQ(language.strings[LocalizationKeys::ID_Yes], "Ja");
  EXPECT_EQ(language.strings[LocalizationKeys::ID_Home], "Start");
  // A known key whose value was skipped keeps an empty text.
  EXPECT_EQ(language.strings[LocalizationKeys::ID_No], "");
  EXPECT_EQ(language.strings[LocalizationKeys::ID_Back], "");

  const std::string file = (assets / "records/languages/Odd.json").generic_string();
  using Line = std::pair<engine::LogType, std::string>;
  // The order is part of the check: warnings come sorted by key (ID_Back, ID_Banana, ID_No), not
  // in the order the file lists them.
  EXPECT_EQ(lines, (std::vector<Line>{
                       {engine::LogType::Warning, file + ": /strings/ID_Back: expected a text, found a list; skipped"},
                       {engine::LogType::Warning, file + ": /strings/ID_Banana: unknown value 'ID_Banana' of "
                                                         "enumeration LocalizationKeys; skipped"},
                       {engine::LogType::Warning, file + ": /strings/ID_No: expected a text, found 7; skipped"},
                   }));

  // Shipped assets are checked whole: the asset checker counts what a load skips.
  auto checked = engine::Resources::CheckAll();
  // One for each skipped entry. The many keys the record does not mention at all add nothing to
  // the count.
  EXPECT_EQ(checked.size(), 3u);
}

}  // namespace
