#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

namespace engine {

class Scene;

// A node of the scene tree: a name, ordered children, an active flag, a rectangle transform
// and components. Parents own their children; a node is destroyed with Engine::Destroy.
class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The own active flag.
  bool activeSelf() const { return activeSelf_; }
  // True when this node and every ancestor are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the node; components of nodes whose hierarchy state changes get
  // Awake/OnEnable or OnDisable (and lose their tasks).
  void SetActive(bool active);

  Node* parent() const { return parent_; }
  // True when this node is `top` or lies anywhere under it.
  bool IsInSubtreeOf(const Node& top) const {
    for (const Node* n = this; n; n = n->parent_) {
      if (n == &top) return true;
    }
    return false;
  }
  std::size_t childCount() const { return children_.size(); }
  Node* child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  // Position among the parent's children.
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  // Makes a new last child.
  Node* CreateChild(std::string name);
  // Moves this node under another parent (at `index`, or last); activation follows the new parent.
  void SetParent(Node* newParent, int index = -1);
  // The scene this node belongs to.
  Scene* scene() const;
  // True for the hidden root of a scene.
  bool isSceneRoot() const { return sceneOfRoot_ != nullptr; }

  // A descendant by relative path ("Home/Main/ButtonSay"); nullptr when missing.
  Node* Find(std::string_view path) const;
  // The first descendant with this name, depth first, this node excluded.
  Node* FindByName(std::string_view name) const;
  // The path from the scene root ("Home/Main/ButtonSay").
  std::string path() const;

  // Keeps this node (moved to the top of the persistent scene) across scene switches.
  void SetSurviveScene(bool survive);
  bool surviveScene() const { return surviveScene_; }

  // The rectangle for writing: a change made through it marks the node changed when the
  // next look at the changes finds it differs (a write of the same value marks nothing).
  RectTransform& rect() {
    if (!rectWritten_) NoteRectWritten();
    return rect_;
  }
  const RectTransform& rect() const { return rect_; }

  // Something drawn on this node changed (a widget's colour, text, picture, enabled state):
  // stamps it and its ancestors up to the scene root, where the host and the layouts above it
  // look for changes. Nothing is stamped while the node is hidden.
  void MarkChanged();
  // True when this node or anything below it changed since `mark` was taken (a mark of 0 was
  // never taken), then renews `mark`. Rectangles written since the last look are compared first.
  bool TakeChanges(uint64_t& mark);
  // True when the node or anything below it changed at or after `mark` (rectangles written
  // since the last look are counted only once a look compared them).
  bool ChangedSince(uint64_t mark) const;
  // Everything on screen changed (the screen's size, the font metrics).
  static void MarkEverythingChanged();

  // Attaches a new component; it wakes at once when the node is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Attaches an existing component object.
  Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  std::size_t componentCount() const { return components_.size(); }
  Component* component(std::size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
  }

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;

  Component* Attach(std::unique_ptr<Component> component);
  void Propagate(bool active);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  std::unique_ptr<Node> DetachFromParent();
  void AdoptChild(std::unique_ptr<Node> child, int index);
  // The first write since the last look: keeps the rectangle as it was, to compare then.
  void NoteRectWritten();
  // Compares the rectangles handed out for writing with their copies taken then.
  static void ResolveWrittenRects();
  // Starts a new epoch: the mark that later changes reach.
  static uint64_t NewMark();

  std::string name_;
  Node* parent_ = nullptr;
  Scene* sceneOfRoot_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool surviveScene_ = false;
  bool destroyRequested_ = false;
  bool rectWritten_ = false;
  // The change epoch of the last change on this node or below it.
  uint64_t changeStamp_ = 0;
};

}  // namespace engine
