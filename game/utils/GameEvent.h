#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "game/utils/GameEventCallback.h"

class GameEventArgs;

// The listeners of one event id. The list is an immutable value shared with every send that is
// running: adding or removing a listener replaces it, so a send keeps calling the list it
// captured and a send with no change in between allocates nothing.
class GameEvent {
 public:
  using List = std::vector<GameEventCallback>;

  // Appends a listener (duplicates allowed: each registration is called).
  void Add(GameEventCallback callback);
  // Removes the last registration equal to `callback`; false when there was none.
  bool Remove(const GameEventCallback& callback);
  // Calls the listeners registered at this moment, in order, each with `args`; listeners whose
  // owner has been destroyed are skipped and then dropped from the list. The caller keeps this
  // GameEvent alive for the call (a handler may remove it from the bus).
  void Call(const GameEventArgs* args);
  // The number of registrations.
  std::size_t Count() const { return m_EventHandler ? m_EventHandler->size() : 0; }

 private:
  void DropDeadListeners();

  std::shared_ptr<const List> m_EventHandler;
};
