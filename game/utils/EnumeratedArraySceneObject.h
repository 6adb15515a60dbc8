#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "korvane/utils/EnumArray.h"

// Scene objects by enumeration value (the debug screen's panels); slots start null.
class EnumeratedArraySceneObject : public Korvane::Utils::EnumArray<engine::Ref<engine::Node>> {
 public:
  using EnumArray::EnumArray;
};
