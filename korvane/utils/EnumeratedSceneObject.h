#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "korvane/utils/EnumArray.h"

namespace Korvane::Utils {

// Scene nodes by enumeration value, for the platform layer's screens; slots start null.
class EnumeratedSceneObject : public EnumArray<engine::Ref<engine::Node>> {
 public:
  using EnumArray::EnumArray;
};

}  // namespace Korvane::Utils
