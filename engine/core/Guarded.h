#pragma once
#include <exception>
#include <string>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"

namespace engine {

// The stack text of an exception a component's callback threw: the component, its node and the
// callback, then the stack as far as the host can tell (Debug::Backtrace).
inline std::string GuardedStack(const Component& c, const char* what) {
  return fmt::format("in {}.{} on node {}\n", c.TypeName(), what, c.node().path()) + Debug::Backtrace();
}

// Runs one of a component's callbacks; an exception it throws is logged with the component's
// type and the callback's name instead of reaching the frame loop.
template <class F>
void Guarded(Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(fmt::format("Exception in {}.{}: {}", c.TypeName(), what, e.what()), GuardedStack(c, what));
  } catch (...) {
    Debug::LogException(fmt::format("Exception in {}.{}", c.TypeName(), what), GuardedStack(c, what));
  }
}

}  // namespace engine
