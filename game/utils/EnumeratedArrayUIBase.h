#pragma once
#include "engine/core/Ref.h"
#include "korvane/utils/EnumArray.h"

class UIBase;

// Screens by enumeration value (the screen manager's slots by SubMenus); slots start null.
class EnumeratedArrayUIBase : public Korvane::Utils::EnumArray<engine::Ref<UIBase>> {
 public:
  using EnumArray::EnumArray;
};
