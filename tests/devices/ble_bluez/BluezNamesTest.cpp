#include "devices/ble_bluez/BluezNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The help of `bluez hang` names every method it can hold, and only those.
TEST(BluezNames, TheHangHelpNamesEveryMethodThatCanHang) {
  std::string_view help;
  for (const auto& c : bluez::kStandInControls) {
    if (c.usage.starts_with("bluez hang ")) help = c.help;
  }
  ASSERT_FALSE(help.empty());
  const auto open = help.find('(');
  const auto close = help.find(')');
  ASSERT_NE(close, std::string_view::npos);
  std::string listed;
  for (std::string_view method : bluez::kHangableMethods) listed += (listed.empty() ? "" : ", ") + std::string(method);
  EXPECT_EQ(help.substr(open + 1, close - open - 1), listed);
}

}  // namespace
