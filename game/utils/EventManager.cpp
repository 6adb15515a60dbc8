/*
 * Keeps one GameEvent per event id and forwards adding, removing and sending to it. The first
 * AddListener for an id makes its entry, which stays until RemoveAllListeners, even when its last
 * listener has gone. A true result from SendEvent therefore means that the entry exists, not that
 * a handler ran.
 */
#include "game/utils/EventManager.h"

#include <utility>

bool EventManager::AddListener(GameEventIDs inEventID, GameEventCallback inCallback) {
  if (!inCallback) return false;
  auto& entry = m_Events[inEventID];
  if (!entry) entry = std::make_shared<GameEvent>();
  entry->Add(std::move(inCallback));
  return true;
}

bool EventManager::RemoveListener(GameEventIDs inEventID, const GameEventCallback& inCallback) {
  if (!inCallback) return false;
  auto it = m_Events.find(inEventID);
  if (it == m_Events.end()) return false;
  it->second->Remove(inCallback);
  return true;
}

void EventManager::RemoveAllListeners() { m_Events.clear(); }

bool EventManager::SendEvent(GameEventIDs inEventID, const GameEventArgs* inArgs) {
  auto it = m_Events.find(inEventID);
  if (it == m_Events.end()) return false;
  // Without this copy, a handler that calls RemoveAllListeners would destroy the GameEvent whose
  // Call is still running.
  std::shared_ptr<GameEvent> entry = it->second;
  entry->Call(inArgs);
  return true;
}

std::size_t EventManager::ListenerCount(GameEventIDs inEventID) const {
  auto it = m_Events.find(inEventID);
  return it == m_Events.end() ? 0 : it->second->Count();
}
