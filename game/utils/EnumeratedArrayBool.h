#pragma once
#include "korvane/utils/EnumArray.h"

// Flags by enumeration value (a prank's triggers by PrankWhen); slots start false.
class EnumeratedArrayBool : public Korvane::Utils::EnumArray<bool> {
 public:
  using EnumArray::EnumArray;
};
