#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A widget's event (onClick, onValueChanged): listeners are called in the order they were
// added; a listener added or removed while the event fires takes effect from the next call.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Adds a listener; the id lets it be removed alone.
  int AddListener(Listener listener) {
    auto next = std::make_shared<std::vector<Entry>>(listeners_ ? *listeners_ : std::vector<Entry>{});
    next->push_back({nextId_, std::move(listener)});
    listeners_ = std::move(next);
    return nextId_++;
  }
  // Removes the listener with this id.
  void RemoveListener(int id) {
    if (!listeners_) return;
    auto next = std::make_shared<std::vector<Entry>>(*listeners_);
    std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
    listeners_ = std::move(next);
  }
  // Removes every listener.
  void RemoveAllListeners() { listeners_.reset(); }
  // Calls every listener.
  void Invoke(Args... args) const {
    if (!listeners_) return;
    auto snapshot = listeners_;
    for (auto& e : *snapshot) e.fn(args...);
  }
  std::size_t listenerCount() const { return listeners_ ? listeners_->size() : 0; }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::shared_ptr<const std::vector<Entry>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
