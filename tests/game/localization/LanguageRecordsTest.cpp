#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "game/GameStateTypes.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "engine/core/Debug.h"
#include "tests/devices/system/TempDir.h"
#include "tests/game/localization/LocalizationFixture.h"

namespace {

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
    engine::Resources::Clear();
    LocalizationFixture::TearDown();
  }
};

TEST_F(LanguageRecordsTest, ShippedLanguagesLoadWithATextForEveryKey) {
  struct Case {
    const char* asset;
    const char* name;
  };
  for (Case c : {Case{"languages/English", "English"}, Case{"languages/GER", "GER"}}) {
    auto loaded = engine::Resources::Load<LocalizationLanguage>(c.asset);
    ASSERT_TRUE(loaded) << c.asset << ": " << loaded.errors().front().ToString();
    const LocalizationLanguage& language = *loaded.value();
    EXPECT_EQ(language.name, c.name);
    ASSERT_EQ(language.strings.Length(), kLocalizationKeyCount);
    for (int i = 0; i < kLocalizationKeyCount; ++i) {
      EXPECT_FALSE(language.strings[i].empty()) << c.asset << " " << ToString(static_cast<LocalizationKeys>(i));
    }
    EXPECT_NE(language.strings[LocalizationKeys::ID_Custom_Prank_Default_Name].find("$VALUE"), std::string::npos);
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
  EXPECT_NE(manager->GetLocalized(LocalizationKeys::ID_Yes),
            engine::Resources::Load<LocalizationLanguage>("languages/English").value()->strings[21]);
}

TEST_F(LanguageRecordsTest, ABadTextIsReportedAndSkippedAndTheRestOfTheLanguageLoads) {
  TempDir assets;
  std::filesystem::create_directories(assets / "records/languages");
  assets.Write("records/languages/Odd.json", R"({"record": "LocalizationLanguage", "name": "Odd", "strings": {
      "ID_Yes": "Ja", "ID_Banana": "Banane", "ID_No": 7, "ID_Back": ["Zurück"], "ID_Home": "Start"}})");
  engine::Resources::SetRoot(assets.path());
  std::vector<std::pair<engine::LogType, std::string>> lines;
  engine::Subscription capture = engine::Debug::OnLogMessage(
      [&](std::string_view message, std::string_view, engine::LogType type) { lines.emplace_back(type, message); });

  auto loaded = engine::Resources::Load<LocalizationLanguage>("languages/Odd");
  ASSERT_TRUE(loaded) << loaded.ErrorText();
  const LocalizationLanguage& language = *loaded.value();
  EXPECT_EQ(language.strings[LocalizationKeys::ID_Yes], "Ja");
  EXPECT_EQ(language.strings[LocalizationKeys::ID_Home], "Start");
  EXPECT_EQ(language.strings[LocalizationKeys::ID_No], "");
  EXPECT_EQ(language.strings[LocalizationKeys::ID_Back], "");

  const std::string file = (assets / "records/languages/Odd.json").generic_string();
  using Line = std::pair<engine::LogType, std::string>;
  EXPECT_EQ(lines, (std::vector<Line>{
                       {engine::LogType::Warning, file + ": /strings/ID_Back: expected a text, found a list; skipped"},
                       {engine::LogType::Warning, file + ": /strings/ID_Banana: unknown value 'ID_Banana' of "
                                                         "enumeration LocalizationKeys; skipped"},
                       {engine::LogType::Warning, file + ": /strings/ID_No: expected a text, found 7; skipped"},
                   }));

  // Shipped assets are checked whole: the asset checker counts what a load skips.
  auto checked = engine::Resources::CheckAll();
  EXPECT_EQ(checked.size(), 3u);
}

}  // namespace
