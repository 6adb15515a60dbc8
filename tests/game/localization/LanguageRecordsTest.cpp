#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "game/GameStateTypes.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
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
    ASSERT_EQ(language.strings.Length(), 123);
    for (int i = 0; i < 123; ++i) {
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

}  // namespace
