#pragma once
#include <string>

#include "engine/serialization/FieldRef.h"

namespace engine {
class Component;
class Node;
}  // namespace engine

// What a target of the headless commands names: a node, a component, or a field that holds a
// value (a number, a text, a list..., or an empty reference). Field references to nodes and
// components resolve to what they refer to. Valid until the scene changes.
struct HeadlessTarget {
  enum class Kind { Node, Component, Value };

  Kind kind = Kind::Node;
  // The node itself, the component's node, or the node of the component holding the value.
  engine::Node* node = nullptr;
  engine::Component* component = nullptr;
  // The value (Kind::Value).
  engine::FieldRef value;
};
