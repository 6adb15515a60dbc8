#pragma once

namespace engine {

class Node;

// The sizes a node asks for, from the ILayoutElement components on it (see ILayoutElement for
// how several components combine). Axis 0 is horizontal, 1 vertical.
class LayoutUtility {
 public:
  static float GetMinSize(const Node& node, int axis);
  // At least the minimum size.
  static float GetPreferredSize(const Node& node, int axis);
  static float GetFlexibleSize(const Node& node, int axis);
  static float GetMinWidth(const Node& node) { return GetMinSize(node, 0); }
  static float GetMinHeight(const Node& node) { return GetMinSize(node, 1); }
  static float GetPreferredWidth(const Node& node) { return GetPreferredSize(node, 0); }
  static float GetPreferredHeight(const Node& node) { return GetPreferredSize(node, 1); }
  static float GetFlexibleWidth(const Node& node) { return GetFlexibleSize(node, 0); }
  static float GetFlexibleHeight(const Node& node) { return GetFlexibleSize(node, 1); }
  // True when a LayoutElement on the node asks layout groups to leave it alone.
  static bool IgnoresLayout(const Node& node);
};

}  // namespace engine
