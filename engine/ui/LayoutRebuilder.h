#pragma once

namespace engine {

class Component;
class Node;
struct LayoutRootState;

// Runs the layout controllers of a layout tree: from `root` down through every child that has
// a controller (size fitters of a node before its groups), the horizontal pass over the whole
// tree first, then the vertical one.
class LayoutRebuilder {
 public:
  // Lays out the tree at `root` now.
  static void ForceRebuildLayoutImmediate(Node& root);
  // True when a node has an enabled layout controller.
  static bool HasController(const Node& node);
  // True when the node's controllers are run by its parent's rebuild (the parent has one too).
  static bool IsDrivenByParent(const Node& node);
  // Called by a controller every LateUpdate: rebuilds its node's tree when the node is a
  // layout root, the controller is the node's first one (so each tree is laid out once) and
  // something in the tree or the root's rectangle changed since `state` was last renewed.
  static void RebuildFromController(const Component& controller, LayoutRootState& state);
};

}  // namespace engine
