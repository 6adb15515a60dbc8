#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

class GameEventArgs;

// A listener of the game event bus: a handler taking the event's argument record (null for
// events without one), bound to the object that owns it. Two forms:
//   GameEventCallback(this, &UIBottomBar::OnShowBottomBar)          a member function
//   GameEventCallback(this, "OnMode", [this](const GameEventArgs*) {...})   owner + key + lambda
// Two callbacks are equal when they name the same handler on the same object (same owner and
// member function, or same owner and key), so a freshly built one removes a registration.
//
// When the owner is an engine::Object (a node or a component), the bus skips the callback once
// the owner is destroyed and drops it from its list, so screens never need to unregister.
// Other owners must outlive their registrations or remove them.
class GameEventCallback {
 public:
  using Handler = std::function<void(const GameEventArgs*)>;

  // The null callback (refused by the bus).
  GameEventCallback() = default;
  GameEventCallback(std::nullptr_t) {}

  // Calls `method` on `owner`; null when either is null.
  template <class Owner, class C>
    requires std::is_base_of_v<C, Owner>
  GameEventCallback(Owner* owner, void (C::*method)(const GameEventArgs*)) {
    if (!owner || !method) return;
    C* target = owner;
    owner_ = target;
    static_assert(sizeof(method) <= sizeof(Method), "member function pointer does not fit");
    std::memcpy(method_.data(), &method, sizeof(method));
    invoke_ = &InvokeMember<C>;
    Track(owner);
  }

  // Calls `handler`, identified by `owner` (may be null) and `key`; null when `handler` is empty.
  template <class Owner>
  GameEventCallback(Owner* owner, std::string key, Handler handler) {
    if (!handler) return;
    owner_ = owner;
    key_ = std::move(key);
    handler_ = std::move(handler);
    invoke_ = &InvokeHandler;
    Track(owner);
  }
  GameEventCallback(std::nullptr_t, std::string key, Handler handler)
      : GameEventCallback(static_cast<const void*>(nullptr), std::move(key), std::move(handler)) {}

  // False for the null callback.
  explicit operator bool() const { return invoke_ != nullptr; }

  // False once an engine::Object owner has been destroyed; always true for other owners.
  bool IsOwnerAlive() const { return !tracksOwner_ || !alive_.expired(); }

  // Runs the handler.
  void operator()(const GameEventArgs* args) const {
    if (invoke_) invoke_(*this, args);
  }

  // Same handler on the same object.
  bool operator==(const GameEventCallback& o) const {
    return invoke_ == o.invoke_ && owner_ == o.owner_ && method_ == o.method_ && key_ == o.key_;
  }

 private:
  using Method = std::array<unsigned char, 2 * sizeof(void*)>;
  using Invoke = void (*)(const GameEventCallback&, const GameEventArgs*);

  template <class C>
  static void InvokeMember(const GameEventCallback& self, const GameEventArgs* args) {
    void (C::*method)(const GameEventArgs*);
    std::memcpy(&method, self.method_.data(), sizeof(method));
    // The owner was stored from a non-const C*.
    (static_cast<C*>(const_cast<void*>(self.owner_))->*method)(args);
  }
  static void InvokeHandler(const GameEventCallback& self, const GameEventArgs* args) { self.handler_(args); }

  template <class Owner>
  void Track(Owner* owner) {
    if constexpr (std::is_base_of_v<engine::Object, Owner>) {
      if (owner) {
        alive_ = owner->liveness();
        tracksOwner_ = true;
      }
    }
  }

  Invoke invoke_ = nullptr;
  const void* owner_ = nullptr;
  Method method_{};
  std::string key_;
  Handler handler_;
  std::weak_ptr<const void> alive_;
  bool tracksOwner_ = false;
};
