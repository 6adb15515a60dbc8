#pragma once
#include "engine/serialization/FieldFinder.h"

namespace engine {

// Copies the fields that Describe declares from one object to another of the same type, as
// Engine::Instantiate copies a component (DODA_DESCRIBED_COMPONENT). References are copied as
// they are; ReferenceRemapper points those into the original subtree at their copies afterwards.
class FieldCopier {
 public:
  // Copies every declared field of `from` into `to`.
  template <class T>
  static void Copy(const T& from, T& to) {
    // Describe only hands out references to the fields; it does not change the object.
    CopyAll(FieldFinder::All(const_cast<T&>(from)), FieldFinder::All(to));
  }
  // Copies one value into a field of the same type (lists entry by entry when their type has no
  // assignment, described values field by field).
  static void CopyValue(FieldRef from, FieldRef to);

 private:
  static void CopyAll(const std::vector<std::pair<std::string, FieldRef>>& from,
                      const std::vector<std::pair<std::string, FieldRef>>& to);
};

}  // namespace engine
