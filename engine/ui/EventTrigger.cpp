/*
 * The event kind, cast to an index, picks one listener list from the array, so a listener must be
 * removed under the kind it was added with.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

int EventTrigger::AddListener(EventTriggerType type, Listener listener) {
  return events_[static_cast<std::size_t>(type)].AddListener(std::move(listener));
}

void EventTrigger::RemoveListener(EventTriggerType type, int id) {
  events_[static_cast<std::size_t>(type)].RemoveListener(id);
}

void EventTrigger::RemoveAllListeners() {
  for (auto& e : events_) e.RemoveAllListeners();
}

std::size_t EventTrigger::listenerCount(EventTriggerType type) const {
  return events_[static_cast<std::size_t>(type)].listenerCount();
}

}  // namespace engine
