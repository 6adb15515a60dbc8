/*
 * Copies described values by walking two lists of field references in step and handing each pair
 * to CopyValue, which prefers the type's own assignment. Types without one are taken apart:
 * objects go back through CopyAll and lists entry by entry, so the two recurse down to assignable
 * values. What cannot be copied is logged and left as it was.
 */
#include "engine/serialization/FieldCopier.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace engine {

void FieldCopier::CopyAll(const std::vector<std::pair<std::string, FieldRef>>& from,
                          const std::vector<std::pair<std::string, FieldRef>>& to) {
  // Both lists come from the same Describe, so they match entry for entry; a mismatch means a
  // Describe that declares different fields on different objects.
  if (from.size() != to.size()) {
    Debug::LogError(fmt::format("Field copy: {} fields declared by the original, {} by the copy", from.size(),
                                to.size()));
  }
  for (std::size_t i = 0, n = std::min(from.size(), to.size()); i < n; ++i) {
    // Types compare by address, as each is one static object. CopyValue casts raw pointers, so a
    // mismatched pair must not reach it.
    if (from[i].first != to[i].first || &from[i].second.type() != &to[i].second.type()) {
      Debug::LogError(fmt::format("Field copy: field '{}' of the original does not match '{}' of the copy",
                                  from[i].first, to[i].first));
      continue;
    }
    CopyValue(from[i].second, to[i].second);
  }
}

void FieldCopier::CopyValue(FieldRef from, FieldRef to) {
  if (from.data() == to.data()) return;
  const FieldType& type = to.type();
  if (type.assign) {
    type.assign(to.data(), from.data());
    return;
  }
  switch (type.kind) {
    case FieldKind::Object:
      CopyAll(FieldFinder::All(from), FieldFinder::All(to));
      return;
    case FieldKind::List: {
      std::size_t n = from.size();
      if (type.resize) type.resize(to.data(), n);
      // A list without resize keeps its length, so 5 entries copied into 3 slots stop after 3.
      n = std::min(n, to.size());
      for (std::size_t i = 0; i < n; ++i) CopyValue(from[i], to[i]);
      return;
    }
    default:
      Debug::LogError(fmt::format("Field copy: a field of type {} cannot be copied", type.name));
      return;
  }
}

}  // namespace engine
