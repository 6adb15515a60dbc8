#include "game/ui/SubMenus.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/serialization/FieldTraits.h"

namespace {

// The slots keep their numbers (new ones go at the end): the slides' direction follows them and
// headless scripts may index the screen manager's slots by number.
TEST(SubMenusTest, NamesAndValuesFollowTheListOrder) {
  struct Case {
    SubMenus slot;
    int value;
    const char* name;
  };
  for (Case c : {Case{SubMenus::Home, 0, "Home"}, Case{SubMenus::Settings, 4, "Settings"},
                 Case{SubMenus::DialogConfirm, 7, "DialogConfirm"}, Case{SubMenus::Activites, 8, "Activites"},
                 Case{SubMenus::DialogEnterTime, 11, "DialogEnterTime"}, Case{SubMenus::BLESettings, 15, "BLESettings"},
                 Case{SubMenus::DialogMessage, 16, "DialogMessage"}, Case{SubMenus::Debug, 17, "Debug"},
                 Case{SubMenus::DialogPrankActivateTimer, 19, "DialogPrankActivateTimer"},
                 Case{SubMenus::PrankInProgress, 20, "PrankInProgress"},
                 Case{SubMenus::DialogMessageIOS, 22, "DialogMessageIOS"}}) {
    EXPECT_EQ(static_cast<int>(c.slot), c.value) << c.name;
    EXPECT_EQ(ToString(c.slot), c.name);
  }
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
