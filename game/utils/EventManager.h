#pragma once
#include <cstddef>
#include <map>
#include <memory>

#include "game/utils/GameEvent.h"
#include "game/utils/GameEventArgs.h"
#include "game/utils/GameEventCallback.h"
#include "game/utils/GameEventIDs.h"
#include "game/utils/SelectPrankArgs.h"
#include "game/utils/UpdateBatteryLevelArgs.h"
#include "game/utils/UpdateToyModeArgs.h"
#include "korvane/utils/Singleton.h"

// The app's publish and subscribe bus: subsystems that do not know each other meet here.
// Delivery is synchronous, in registration order, on the sender's call stack; each send calls
// the listeners registered when it began (see GameEvent). Reached through instance().
class EventManager : public Korvane::Utils::Singleton<EventManager> {
 public:
  using GameEventArgs = ::GameEventArgs;
  using UpdateBatteryLevelArgs = ::UpdateBatteryLevelArgs;
  using UpdateToyModeArgs = ::UpdateToyModeArgs;
  using SelectPrankArgs = ::SelectPrankArgs;
  using GameEvent = ::GameEvent;

  EventManager() = default;

  // Registers a listener; false (and no change) for a null callback.
  bool AddListener(GameEventIDs inEventID, GameEventCallback inCallback);
  // Removes the last registration equal to `inCallback`; false for a null callback or an id
  // that never had a listener, true otherwise (also when no registration was equal).
  bool RemoveListener(GameEventIDs inEventID, const GameEventCallback& inCallback);
  // Forgets every id and listener.
  void RemoveAllListeners();
  // Delivers an event to its listeners; false when the id never had a listener.
  bool SendEvent(GameEventIDs inEventID, const GameEventArgs* inArgs = nullptr);
  bool SendEvent(GameEventIDs inEventID, const GameEventArgs& inArgs) { return SendEvent(inEventID, &inArgs); }

  // The number of registrations for an id (0 when it has no entry).
  std::size_t ListenerCount(GameEventIDs inEventID) const;

 private:
  // Entries are shared so that a send keeps its entry alive while handlers change the table.
  std::map<GameEventIDs, std::shared_ptr<GameEvent>> m_Events;
};
