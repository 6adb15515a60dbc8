#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "korvane/utils/EnumArray.h"

// Scene nodes by enumeration value (the home screen's stage panels); slots start null.
class EnumeratedArrayTransform : public Korvane::Utils::EnumArray<engine::Ref<engine::Node>> {
 public:
  using EnumArray::EnumArray;
};
