/*
 * Checks the two ways text becomes a SystemLanguage: by enumerator name, which must survive a
 * round trip through ToString, and by locale code, whose language part decides in any letter case.
 * Failure differs between them: an unknown name gives std::nullopt, while an unknown locale gives
 * SystemLanguage::Unknown.
 */
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

namespace {

using engine::SystemLanguage;

TEST(SystemLanguageTest, NamesMatchTheirNumbers) {
  EXPECT_EQ(ToString(SystemLanguage::Afrikaans), "Afrikaans");
  EXPECT_EQ(ToString(SystemLanguage::English), "English");
  EXPECT_EQ(ToString(SystemLanguage::Vietnamese), "Vietnamese");
  EXPECT_EQ(ToString(SystemLanguage::Unknown), "Unknown");
  EXPECT_EQ(ToString(SystemLanguage::Hindi), "Hindi");
  // Casting each integer relies on the enumeration having no gaps up to Hindi; a value numbered
  // above Hindi would not be visited.
  for (int i = 0; i <= static_cast<int>(SystemLanguage::Hindi); ++i) {
    const auto language = static_cast<SystemLanguage>(i);
    EXPECT_EQ(engine::SystemLanguageFromName(ToString(language)), language) << i;
  }
  EXPECT_EQ(engine::SystemLanguageFromName("Elvish"), std::nullopt);
}

TEST(SystemLanguageTest, LocaleCodesGiveTheirLanguage) {
  // Chinese also depends on region or script: CN gives simplified, TW or Hant traditional, and a
  // bare zh plain Chinese.
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"en_US.UTF-8", SystemLanguage::English},  {"en-GB", SystemLanguage::English},
      {"de_DE.UTF-8@euro", SystemLanguage::German}, {"de", SystemLanguage::German},
      {"fr_CA", SystemLanguage::French},         {"pt_BR", SystemLanguage::Portuguese},
      {"nb_NO", SystemLanguage::Norwegian},      {"iw_IL", SystemLanguage::Hebrew},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
      {"zh_TW", SystemLanguage::ChineseTraditional}, {"zh", SystemLanguage::Chinese},
      {"C", SystemLanguage::English},            {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},        {"", SystemLanguage::English},
      {"xx_YY", SystemLanguage::Unknown},        {"EN_us", SystemLanguage::English},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(engine::SystemLanguageFromLocale(locale), language) << locale;
  }
}

}  // namespace
