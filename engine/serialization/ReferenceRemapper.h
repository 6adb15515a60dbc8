#pragma once
#include "engine/core/Component.h"
#include "engine/serialization/Fields.h"

namespace engine {

// Points the node and component references of a copied component (and of its lists and
// described values) that lead into the original subtree at their copies. Used by
// Component::RemapReferences after Engine::Instantiate.
class ReferenceRemapper : public Fields {
 public:
  explicit ReferenceRemapper(const CloneMap& map) : map_(map) {}

  // Remaps one field (recursively for lists and described values).
  void Remap(FieldRef field);
  void Field(std::string_view name, FieldRef field) override;

 private:
  const CloneMap& map_;
};

}  // namespace engine
