#pragma once
#include "engine/ui/EventTriggerType.h"

namespace engine {

// Base of every event handler interface: a component implementing one of them can be hit by
// the pointer and receives that kind of event.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
  // Whether this handler takes events of this kind; an EventTrigger takes only the kinds it has
  // listeners for, so that the others bubble on to its ancestors.
  virtual bool AcceptsEvent(EventTriggerType) const { return true; }
};

}  // namespace engine
