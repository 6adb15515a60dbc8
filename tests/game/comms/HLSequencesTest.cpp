/*
 * Guards the numbering of HLSequences and its lookups in both directions, ToString and
 * HLSequencesFromName. The values follow the byte-wise order of the names, so adding or renaming
 * an entry can shift the ones after it, and ToyCommands sends these values to the toy. Spot
 * values, group borders and a full walk over the name table each catch a different kind of slip.
 */
#include "game/comms/HLSequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

TEST(HLSequencesTest, WorkedExamplesHaveTheirValues) {
  struct Case {
    HLSequences value;
    int expected;
    const char* name;
  };
  const Case cases[] = {
      {HLSequences::e_HLS_AlarmSet_01, 0, "e_HLS_AlarmSet_01"},
      {HLSequences::e_HLS_Def_MouthHold_06b, 245, "e_HLS_Def_MouthHold_06b"},
      {HLSequences::e_HLS_PrankMode_03, 487, "e_HLS_PrankMode_03"},
      {HLSequences::e_HLS_PrankMode_07, 491, "e_HLS_PrankMode_07"},
      {HLSequences::e_HLS_SB_Threats_07, 611, "e_HLS_SB_Threats_07"},
      {HLSequences::e_HLS_Def_Idle02, 206, "e_HLS_Def_Idle02"},
      {HLSequences::e_HLS_Def_Idle03, 207, "e_HLS_Def_Idle03"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.value), c.expected) << c.name;
    EXPECT_EQ(ToString(c.value), c.name);
    EXPECT_EQ(HLSequencesFromName(c.name), c.value) << c.name;
  }
}

TEST(HLSequencesTest, GroupsSitAtTheirFirstAndLastValues) {
  struct Case {
    const char* firstName;
    const char* lastName;
    int first;
    int last;
  };
  // A suffix can't be turned into a value by arithmetic. Def_Alarm_02 to _06 covers only four
  // values, 174 to 177, while Misc_01 to _10 covers 46, from 345 to 390.
  const Case cases[] = {
      {"e_HLS_AlarmSet_01", "e_HLS_AlarmSet_11", 0, 10},
      {"e_HLS_Alarm_SFX_01", "e_HLS_Alarm_SFX_05", 11, 15},
      {"e_HLS_Def_Alarm_02", "e_HLS_Def_Alarm_06", 174, 177},
      {"e_HLS_Def_Alarm_Early_01", "e_HLS_Def_Alarm_Early_05", 178, 182},
      {"e_HLS_Def_Idle_01", "e_HLS_Def_Idle_23", 208, 225},
      {"e_HLS_Def_MouthHold_02", "e_HLS_Def_MouthHold_07e", 240, 247},
      {"e_HLS_Misc_01", "e_HLS_Misc_10", 345, 390},
      {"e_HLS_SBK_Kidnapped_Prank_01", "e_HLS_SBK_Kidnapped_Prank_06", 492, 497},
      {"e_HLS_SB_Alexa_01", "e_HLS_SB_Alexa_10", 498, 506},
      {"e_HLS_SB_PhotoVideo_01", "e_HLS_SB_PhotoVideo_10", 589, 605},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HLSequencesFromName(c.firstName), static_cast<HLSequences>(c.first)) << c.firstName;
    EXPECT_EQ(HLSequencesFromName(c.lastName), static_cast<HLSequences>(c.last)) << c.lastName;
  }
}

TEST(HLSequencesTest, NamesAreInValueOrderWithoutGaps) {
  const auto names = HLSequencesNames();
  // The sizes are asserted first, since the loop below uses the table index as the enum value.
  ASSERT_EQ(names.size(), 612u);
  ASSERT_EQ(HLSequencesCount, 612u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(ToString(static_cast<HLSequences>(i)), names[i]);
    EXPECT_EQ(HLSequencesFromName(names[i]), static_cast<HLSequences>(i)) << names[i];
  }
}

TEST(HLSequencesTest, OrdinalSortReproducesValuesButCaseInsensitiveSortDoesNot) {
  const auto names = HLSequencesNames();
  std::vector<std::string> ordinal(names.begin(), names.end());
  // Reversing the names first makes the sort restore the order itself, so the comparison doesn't
  // depend on input that was already sorted.
  std::reverse(ordinal.begin(), ordinal.end());
  std::sort(ordinal.begin(), ordinal.end());
  EXPECT_TRUE(std::equal(ordinal.begin(), ordinal.end(), names.begin(), names.end()));

  std::vector<std::string> folded(names.begin(), names.end());
  // A stable sort leaves names that differ only in case in table order, so a mismatch comes from
  // the folding and not from how ties fall.
  std::stable_sort(folded.begin(), folded.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // tolower is undefined for negative values other than EOF, hence the casts through unsigned
      // char.
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
  // Folding turns S into s (0x73), which sorts after '_' (0x5F), so e_HLS_Alarm_SFX_01 would move
  // ahead of e_HLS_AlarmSet_01.
  EXPECT_FALSE(std::equal(folded.begin(), folded.end(), names.begin(), names.end()));

  // The two pairs that a byte-wise order must keep: '_' (0x5F) sorts after upper case and digits.
  EXPECT_LT(static_cast<int>(HLSequences::e_HLS_AlarmSet_11), static_cast<int>(HLSequences::e_HLS_Alarm_SFX_01));
  EXPECT_LT(static_cast<int>(HLSequences::e_HLS_Def_Idle02), static_cast<int>(HLSequences::e_HLS_Def_Idle_01));
}

TEST(HLSequencesTest, UnknownNamesAndValues) {
  EXPECT_EQ(HLSequencesFromName(""), std::nullopt);
  // Lookup is exact: another case, a bare prefix or a number past the end of a group finds
  // nothing.
  EXPECT_EQ(HLSequencesFromName("e_hls_alarmset_01"), std::nullopt);
  EXPECT_EQ(HLSequencesFromName("e_HLS_AlarmSet"), std::nullopt);
  EXPECT_EQ(HLSequencesFromName("e_HLS_SB_Threats_08"), std::nullopt);
  EXPECT_EQ(HLSequencesFromName("zzz"), std::nullopt);
  // 612 is the first value after the last name. Values without a name print as their decimal
  // number.
  EXPECT_EQ(ToString(static_cast<HLSequences>(612)), "612");
  EXPECT_EQ(ToString(static_cast<HLSequences>(65535)), "65535");
}

}  // namespace
