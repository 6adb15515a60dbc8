#pragma once
#include <memory>
#include <vector>

#include "engine/core/Debug.h"

namespace Korvane::Utils {

// Base of a plain object of which the app keeps one instance per type T (T derives from
// Singleton<T>), created on first use by instance().
//
// Every construction of a T registers the new object as the instance; constructing a second
// one logs "Singleton already exists" and the newer object takes over the slot (the older one
// lives on, it is only no longer reachable through instance()).
//
// Ownership: an instance that instance() created is owned by the slot and lives until the end
// of the program (or ResetInstanceForTests()). An instance constructed by hand is owned by
// whoever constructed it; destroying it empties the slot if it still holds it.
template <class T>
class Singleton {
 public:
  // The instance, created with T's parameterless constructor when there is none yet.
  static T& instance() {
    Holder& h = holder();
    if (!h.current) {
      std::unique_ptr<T> made(new T());
      h.current = made.get();
      h.created.push_back(std::move(made));
    }
    return static_cast<T&>(*h.current);
  }

  // True when the slot holds an instance; never creates one.
  static bool HasInstance() { return holder().current != nullptr; }

  // For tests only: empties the slot and destroys the instances that instance() created, so
  // that each test starts with no instance. Hand-made instances are left to their owners.
  static void ResetInstanceForTests() {
    Holder& h = holder();
    auto created = std::move(h.created);
    h.created.clear();
    h.current = nullptr;
    created.clear();
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  // Registers the new object as the instance (see the class comment).
  Singleton() {
    Holder& h = holder();
    if (h.current) engine::Debug::LogError("Singleton already exists");
    h.current = this;
  }

  ~Singleton() {
    Holder& h = holder();
    if (h.current == this) h.current = nullptr;
  }

 private:
  // The slot stores the base pointer: the downcast to T happens only once T is fully built.
  struct Holder {
    Singleton* current = nullptr;
    std::vector<std::unique_ptr<T>> created;
    ~Holder() {
      current = nullptr;
      created.clear();
    }
  };

  static Holder& holder() {
    static Holder h;
    return h;
  }
};

}  // namespace Korvane::Utils
