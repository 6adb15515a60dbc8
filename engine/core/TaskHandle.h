#pragma once
#include <cstdint>

namespace engine {

// Names one started task so that its owner can stop it; stale handles are harmless.
struct TaskHandle {
  uint32_t slot = UINT32_MAX;
  uint32_t id = 0;
  bool valid() const { return id != 0; }
  bool operator==(const TaskHandle&) const = default;
};

}  // namespace engine
