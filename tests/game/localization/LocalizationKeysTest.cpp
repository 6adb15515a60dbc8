/*
 * Pins the count, order and names of the localisation keys, and checks that turning a key into its
 * name and back gives the same key over the whole range.
 */
#include "game/localization/LocalizationKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/serialization/FieldTraits.h"

namespace {

TEST(LocalizationKeysTest, NamesAndValuesFollowTheListOrder) {
  EXPECT_EQ(kLocalizationKeyCount, 155);
  struct Case {
    LocalizationKeys key;
    int value;
    const char* name;
  };
  // Samples spread over the list, so an inserted or removed key shows roughly where it happened:
  // one added between 18 and 21 would move ID_Yes to 22 and every later sample with it, while the
  // first two still pass.
  for (Case c : {Case{LocalizationKeys::ID_Back, 0, "ID_Back"},
                 Case{LocalizationKeys::ID_Custom_Prank_Default_Name, 18, "ID_Custom_Prank_Default_Name"},
                 Case{LocalizationKeys::ID_Yes, 21, "ID_Yes"},
                 Case{LocalizationKeys::ID_PrankRepeatOptions_FiveTime, 50, "ID_PrankRepeatOptions_FiveTime"},
                 Case{LocalizationKeys::ID_ALARM_MINUTES, 72, "ID_ALARM_MINUTES"},
                 Case{LocalizationKeys::ID_Jokes, 109, "ID_Jokes"},
                 Case{LocalizationKeys::ID_WorstAlarm, 122, "ID_WorstAlarm"},
                 Case{LocalizationKeys::ID_PrankCopy_Captive, 132, "ID_PrankCopy_Captive"},
                 Case{LocalizationKeys::ID_NoBrowser, 134, "ID_NoBrowser"},
                 Case{LocalizationKeys::ID_AgeGateWarning, 136, "ID_AgeGateWarning"},
                 Case{LocalizationKeys::ID_AlarmPickLaterTime, 137, "ID_AlarmPickLaterTime"},
                 Case{LocalizationKeys::ID_NoCamera, 143, "ID_NoCamera"},
                 Case{LocalizationKeys::ID_ShareUnsupported, 154, "ID_ShareUnsupported"}}) {
    EXPECT_EQ(static_cast<int>(c.key), c.value) << c.name;
    EXPECT_EQ(ToString(c.key), c.name);
    EXPECT_EQ(LocalizationKeyFromName(c.name), c.key);
  }
  // 155 is one past the last key, and a value without a name prints as its number. The way back is
  // stricter: it is case-sensitive and does not accept numbers.
  EXPECT_EQ(ToString(static_cast<LocalizationKeys>(155)), "155");
  EXPECT_FALSE(LocalizationKeyFromName("ID_yes"));
  EXPECT_FALSE(LocalizationKeyFromName("155"));

  std::set<std::string> names;
  for (int i = 0; i < kLocalizationKeyCount; ++i) {
    std::string name = ToString(static_cast<LocalizationKeys>(i));
    EXPECT_TRUE(name.starts_with("ID_")) << i;
    EXPECT_EQ(LocalizationKeyFromName(name), static_cast<LocalizationKeys>(i));
    names.insert(name);
  }
  // The set drops duplicates, so reaching 155 proves that all names differ.
  EXPECT_EQ(names.size(), 155u);
  EXPECT_EQ(engine::FieldTraits<LocalizationKeys>::Type().enumInfo->values.size(), 155u);
}

}  // namespace
