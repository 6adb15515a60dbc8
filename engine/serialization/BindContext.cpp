/*
 * Second phase of binding: sets the references deferred while the tree was being built, noting an
 * error for each that fails and carrying on with the rest.
 */
#include "engine/serialization/BindContext.h"

#include <fmt/format.h>

#include "engine/core/Node.h"

namespace engine {

void BindContext::ResolveReferences(const Node& top) {
  for (auto& ref : pending_) {
    Node* node = top.Find(ref.path);
    // A path that leads back to top is refused, since top only holds the file's nodes.
    if (!node || node == &top) {
      errors_.push_back({file_, ref.pointer, fmt::format("no node at path '{}'", ref.path)});
      continue;
    }
    const FieldType& type = ref.field.type();
    if (type.kind == FieldKind::Node) {
      type.setNode(ref.field.data(), node);
      continue;
    }
    bool set = false;
    for (std::size_t i = 0; i < node->componentCount() && !set; ++i) {
      // setComponent reports whether the component was accepted; the loop stops at the first that
      // was.
      set = type.setComponent(ref.field.data(), node->component(i));
    }
    if (!set) {
      errors_.push_back(
          {file_, ref.pointer, fmt::format("no component {} on node '{}'", type.targetType, ref.path)});
    }
  }
  pending_.clear();
}

}  // namespace engine
