#pragma once
#include <exception>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"

namespace engine {

// Runs one of a component's callbacks; an exception it throws is logged with the component's
// type and the callback's name instead of reaching the frame loop.
template <class F>
void Guarded(Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(fmt::format("Exception in {}.{}: {}", c.TypeName(), what, e.what()));
  } catch (...) {
    Debug::LogException(fmt::format("Exception in {}.{}", c.TypeName(), what));
  }
}

}  // namespace engine
