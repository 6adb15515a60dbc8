#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

// Points a reference into an instantiated subtree's original at the matching copy; references
// outside the subtree stay as they are.
template <class T>
void RemapRef(Ref<T>& ref, const CloneMap& map) {
  T* target = ref.get();
  if (!target) return;
  auto it = map.find(static_cast<const Object*>(target));
  if (it != map.end()) ref = Ref<T>(dynamic_cast<T*>(it->second));
}

}  // namespace engine
