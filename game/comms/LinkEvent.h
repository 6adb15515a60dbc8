#pragma once
#include <memory>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"

// A multicast event of the toy link: listeners are called in the order they were added.
// Add returns an id for Remove; Subscribe returns a registration that removes itself when it
// ends, and stays harmless if the event's owner is gone first.
template <class... Args>
class LinkEvent {
 public:
  using Listener = typename engine::Event<Args...>::Listener;

  LinkEvent() : event_(std::make_shared<engine::Event<Args...>>()) {}
  LinkEvent(const LinkEvent&) = delete;
  LinkEvent& operator=(const LinkEvent&) = delete;

  // Adds a listener; the id removes it.
  int Add(Listener listener) { return event_->AddListener(std::move(listener)); }
  // Removes the listener with this id.
  void Remove(int id) { event_->RemoveListener(id); }
  // Adds a listener for as long as the returned registration lives.
  [[nodiscard]] engine::Subscription Subscribe(Listener listener) {
    int id = event_->AddListener(std::move(listener));
    std::weak_ptr<engine::Event<Args...>> weak = event_;
    return engine::Subscription([weak, id] {
      if (auto e = weak.lock()) e->RemoveListener(id);
    });
  }
  // True when at least one listener is registered.
  bool HasListeners() const { return event_->listenerCount() > 0; }
  // Calls every listener; nothing happens without listeners.
  void Invoke(Args... args) const {
    if (HasListeners()) event_->Invoke(args...);
  }

 private:
  std::shared_ptr<engine::Event<Args...>> event_;
};
