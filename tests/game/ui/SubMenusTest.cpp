#include "game/ui/SubMenus.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/serialization/FieldTraits.h"
#include "tests/engine/serialization/EnumValueCases.h"

namespace {

// The slots keep their numbers (new ones go at the end): the slides' direction follows them and
// headless scripts may index the screen manager's slots by number.
TEST(SubMenusTest, NamesAndValuesFollowTheListOrder) {
  using C = EnumValueCase<SubMenus>;
  ExpectNumbersAndNames<SubMenus>({C{SubMenus::Home, 0, "Home"}, C{SubMenus::Settings, 4, "Settings"},
                                   C{SubMenus::DialogConfirm, 7, "DialogConfirm"}, C{SubMenus::Activites, 8, "Activites"},
                                   C{SubMenus::DialogEnterTime, 11, "DialogEnterTime"},
                                   C{SubMenus::BLESettings, 15, "BLESettings"},
                                   C{SubMenus::DialogMessage, 16, "DialogMessage"}, C{SubMenus::Debug, 17, "Debug"},
                                   C{SubMenus::DialogPrankActivateTimer, 19, "DialogPrankActivateTimer"},
                                   C{SubMenus::PrankInProgress, 20, "PrankInProgress"},
                                   C{SubMenus::DialogMessageIOS, 22, "DialogMessageIOS"}});
  EXPECT_EQ(ToString(static_cast<SubMenus>(kSubMenuCount)), std::to_string(kSubMenuCount));
  EXPECT_EQ(ToString(static_cast<SubMenus>(-1)), "-1");

  // The field names (scenes, headless targets) are every slot once, in value order.
  const auto& values = engine::FieldTraits<SubMenus>::Type().enumInfo->values;
  ASSERT_EQ(values.size(), static_cast<std::size_t>(kSubMenuCount));
  for (int i = 0; i < kSubMenuCount; ++i) {
    EXPECT_EQ(values[static_cast<std::size_t>(i)].first, ToString(static_cast<SubMenus>(i)));
    EXPECT_EQ(values[static_cast<std::size_t>(i)].second, i);
  }
}

}  // namespace
