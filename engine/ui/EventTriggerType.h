#pragma once

namespace engine {

// The kinds of pointer and selection events the event system sends.
enum class EventTriggerType {
  PointerDown,
  PointerUp,
  PointerClick,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
  Drop,
  Select,
  Deselect,
};

}  // namespace engine
