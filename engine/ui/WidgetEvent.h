#pragma once
#include "engine/core/Event.h"

namespace engine {

// A widget's event that a copy of the widget does not inherit: listeners added at run time
// belong to the original (they usually capture it), so Instantiate gives the copy none.
template <class... Args>
class WidgetEvent : public Event<Args...> {
 public:
  WidgetEvent() = default;
  WidgetEvent(const WidgetEvent&) : Event<Args...>() {}
  WidgetEvent& operator=(const WidgetEvent&) { return *this; }
};

}  // namespace engine
