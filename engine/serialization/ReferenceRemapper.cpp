/*
 * Walks the fields a copied component declares and swaps each node or component pointer found in
 * the clone map for its copy. A described value calls back into Field, which leads to Remap again,
 * so nested values take the same path.
 */
#include "engine/serialization/ReferenceRemapper.h"

namespace engine {

namespace {

// Lists of plain values hold no references: skip them without walking their entries.
bool MayHoldReferences(const FieldType& type) {
  switch (type.kind) {
    case FieldKind::Node:
    case FieldKind::Component:
    case FieldKind::Object:
      return true;
    case FieldKind::List:
      // Looks through nested lists: a list of lists of nodes gives true, a list of lists of
      // numbers false.
      return MayHoldReferences(*type.element);
    default:
      return false;
  }
}

}  // namespace

void ReferenceRemapper::Field(std::string_view, FieldRef field) { Remap(field); }

void ReferenceRemapper::Remap(FieldRef field) {
  const FieldType& type = field.type();
  switch (type.kind) {
    case FieldKind::Node: {
      Node* target = type.getNode(field.data());
      if (!target) return;
      auto it = map_.find(target);
      // A target outside the copied subtree is not in the map, so the copy goes on pointing at the
      // same object as the original.
      if (it != map_.end()) type.setNode(field.data(), dynamic_cast<Node*>(it->second));
      return;
    }
    case FieldKind::Component: {
      Component* target = type.getComponent(field.data());
      if (!target) return;
      auto it = map_.find(target);
      if (it != map_.end()) type.setComponent(field.data(), dynamic_cast<Component*>(it->second));
      return;
    }
    case FieldKind::Object:
      type.describe(field.data(), *this);
      return;
    case FieldKind::List:
      if (!MayHoldReferences(*type.element)) return;
      for (std::size_t i = 0, n = field.size(); i < n; ++i) Remap(field[i]);
      return;
    default:
      return;
  }
}

}  // namespace engine
