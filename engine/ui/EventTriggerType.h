#pragma once

namespace engine {

// The kinds of pointer, scroll and selection events the event system sends.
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
  Scroll,
};

}  // namespace engine
