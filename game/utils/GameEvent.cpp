/*
 * Keeps the listeners in a shared list that is copied, changed and swapped in, never edited in
 * place. Call holds on to the list it started with, so handlers may add or remove listeners while
 * it loops.
 */
#include "game/utils/GameEvent.h"

#include <utility>

void GameEvent::Add(GameEventCallback callback) {
  auto next = m_EventHandler ? std::make_shared<List>(*m_EventHandler) : std::make_shared<List>();
  next->push_back(std::move(callback));
  m_EventHandler = std::move(next);
}

bool GameEvent::Remove(const GameEventCallback& callback) {
  if (!m_EventHandler) return false;
  const List& list = *m_EventHandler;
  // Counts down from the end to find the newest match; with three entries it tests 2, 1, 0, and an
  // empty list ends at once without the unsigned index wrapping.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (list[i] == callback) {
      auto next = std::make_shared<List>(list);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      m_EventHandler = std::move(next);
      return true;
    }
  }
  return false;
}

void GameEvent::Call(const GameEventArgs* args) {
  std::shared_ptr<const List> snapshot = m_EventHandler;
  if (!snapshot) return;
  bool sawDead = false;
  for (const GameEventCallback& callback : *snapshot) {
    if (!callback.IsOwnerAlive()) {
      sawDead = true;
      continue;
    }
    callback(args);
  }
  // Works on the current list, not the snapshot, so listeners added by the handlers during this
  // call are kept.
  if (sawDead) DropDeadListeners();
}

void GameEvent::DropDeadListeners() {
  if (!m_EventHandler) return;
  auto next = std::make_shared<List>();
  next->reserve(m_EventHandler->size());
  for (const GameEventCallback& callback : *m_EventHandler) {
    if (callback.IsOwnerAlive()) next->push_back(callback);
  }
  if (next->size() != m_EventHandler->size()) m_EventHandler = std::move(next);
}
