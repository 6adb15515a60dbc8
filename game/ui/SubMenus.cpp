/*
 * Turns a slot value into text through a table expanded from the enumeration's own list, which
 * keeps index and value equal.
 */
#include "game/ui/SubMenus.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, kSubMenuCount> kSubMenuNames = {
#define DODA_SUB_MENU(name) #name,
    DODA_SUB_MENUS(DODA_SUB_MENU)
#undef DODA_SUB_MENU
};

}  // namespace

std::string ToString(SubMenus value) {
  auto i = static_cast<int32_t>(value);
  // 0 gives "Home"; 23, one past the last slot, gives "23".
  if (i >= 0 && i < kSubMenuCount) return std::string(kSubMenuNames[static_cast<std::size_t>(i)]);
  return std::to_string(i);
}
