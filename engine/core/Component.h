#pragma once
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"

namespace engine {

class Node;
class Engine;
class Fields;
class TaskScheduler;

// Maps the objects of an original subtree to their copies while a subtree is instantiated.
using CloneMap = std::unordered_map<const Object*, Object*>;

// Behaviour attached to a node. The engine calls, in this order: Awake once (when its node is
// first active in the hierarchy), OnEnable on every activation, Start once before the first
// Update, Update and LateUpdate every frame while active and enabled, OnDisable on every
// deactivation (and before destruction), OnDestroy once.
class Component : public Object {
 public:
  Component() = default;
  // Copies only what a clone keeps (the enabled flag); the clone gets a node of its own.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // The node this component is attached to.
  Node& node() const { return *node_; }
  // The enabled flag: a disabled component gets no Update; its tasks keep running.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // True when enabled and its node is active in the hierarchy.
  bool isActiveAndEnabled() const;
  // A value this component draws (or lays out by) changed: marks its node changed.
  void MarkNodeChanged();

  // Starts a timed task owned by this component; refused (error line) while the node is inactive.
  TaskHandle StartTask(Task task);
  // Stops one of this component's tasks.
  void StopTask(TaskHandle handle);
  // Stops every task of this component.
  void StopAllTasks();
  // True while the task runs.
  bool IsTaskRunning(TaskHandle handle) const;

  // The class name (registered components override it through DODA_COMPONENT).
  virtual std::string_view TypeName() const { return "Component"; }
  // A copy for Instantiate; nullptr when the type cannot be copied.
  virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }
  // Declares the serialisable fields once: f("buttonBack", buttonBack)("speed", speed)...
  // Scene loading, copies, and the headless host's field lookups all go through it.
  virtual void Describe(Fields&) {}
  // Points references into the original subtree at their copies after an Instantiate. The
  // default remaps every node and component reference that Describe declares.
  virtual void RemapReferences(const CloneMap& map);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults note that they do nothing, so that the frame loop stops calling them.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}

 protected:
  // Makes this new component a copy of `original` for Instantiate: the enabled flag and every
  // field Describe declares (used by DODA_DESCRIBED_COMPONENT).
  void CopyDescribedFields(const Component& original);

 private:
  friend class Node;
  friend class Engine;
  friend class TaskScheduler;

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  uint32_t taskCount_ = 0;
};

}  // namespace engine

// Declares a component's type name and its copy for Instantiate, made by T's copy constructor.
#define DODA_COMPONENT(T)                                                        \
 public:                                                                         \
  static constexpr std::string_view StaticTypeName() { return #T; }              \
  std::string_view TypeName() const override { return #T; }                      \
  std::unique_ptr<::engine::Component> CloneComponent() const override {         \
    if constexpr (std::is_copy_constructible_v<T>) {                             \
      return std::make_unique<T>(*this);                                         \
    } else {                                                                     \
      return nullptr;                                                            \
    }                                                                            \
  }                                                                              \
                                                                                 \
 private:

// Declares a component's type name and its copy for Instantiate, made from Describe: a new T
// (default-constructed) that gets the enabled flag and every declared field, its bases' too.
// What a copy keeps beyond the declared fields goes in a member `void CopyRuntimeState(const T&)`,
// which the copy calls when T has one.
#define DODA_DESCRIBED_COMPONENT(T)                                              \
 public:                                                                         \
  static constexpr std::string_view StaticTypeName() { return #T; }              \
  std::string_view TypeName() const override { return #T; }                      \
  std::unique_ptr<::engine::Component> CloneComponent() const override {         \
    auto copy = std::make_unique<T>();                                           \
    copy->CopyDescribedFields(*this);                                            \
    [](auto& to, const auto& from) { /* generic, so that the check is deferred */ \
      if constexpr (requires { to.CopyRuntimeState(from); }) to.CopyRuntimeState(from); \
    }(*copy, *this);                                                             \
    return copy;                                                                 \
  }                                                                              \
                                                                                 \
 private:
