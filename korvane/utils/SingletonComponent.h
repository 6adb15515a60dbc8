#pragma once
#include <string>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace Korvane::Utils {

// Base of a component of which the app keeps one instance per type T (T derives from
// SingletonComponent<T> and declares itself with DODA_COMPONENT(T)). When none exists,
// instance() makes one on a fresh node named after the type.
//
// When registration runs: as the component is constructed (also as a copy made by
// Instantiate), so that a component counts as the instance even on a node that is still
// inactive and whose Awake the engine therefore delays; and again from Awake, which is the
// overridable creation hook. A subclass that overrides Awake calls SingletonComponent<T>::Awake()
// first and may then test IsInstance(). Registration of the component that already holds the
// slot does nothing, so the second run logs nothing.
//
// The slot holds an engine::Ref: once the component (or its node) is destroyed, HasInstance()
// is false and instance() makes a fresh one. Nothing here keeps the node across scene switches;
// a subclass that must survive them marks its own node.
template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The instance; when there is none, a new node named after T is made at the top of the
  // active scene with a T on it. nullptr (with an error line) only when no engine is running.
  static T* instance() {
    if (auto* c = slot().get()) return static_cast<T*>(c);
    engine::Engine* engine = engine::Engine::current();
    if (!engine) {
      engine::Debug::LogError(fmt::format("{}.instance needs a running engine", T::StaticTypeName()));
      return nullptr;
    }
    engine::Node* node = engine->CreateNode(std::string(T::StaticTypeName()));
    T* made = node->AddComponent<T>();
    slot() = made;
    return made;
  }

  // True when the slot holds a live component; never creates one.
  static bool HasInstance() { return static_cast<bool>(slot()); }

  // True when this very component is the instance.
  bool IsInstance() const { return slot().get() == this; }

 protected:
  SingletonComponent() { RegisterInstance(); }
  SingletonComponent(const SingletonComponent& other) : engine::Component(other) { RegisterInstance(); }

  // The creation hook: registers this component as the instance. Overrides call it first.
  void Awake() override { RegisterInstance(); }

  // Makes this component the instance; logs "Singleton already exists" when another live
  // component held the slot (the newest wins; the older one is neither destroyed nor disabled).
  void RegisterInstance() {
    auto& s = slot();
    if (s.get() == this) return;
    if (s) engine::Debug::LogError("Singleton already exists");
    s = this;
  }

 private:
  // Stores the base type: the slot is filled while T itself is still being constructed.
  static engine::Ref<SingletonComponent>& slot() {
    static engine::Ref<SingletonComponent> s;
    return s;
  }
};

}  // namespace Korvane::Utils
