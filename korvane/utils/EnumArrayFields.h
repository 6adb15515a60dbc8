#pragma once
#include <cstddef>

#include "engine/serialization/ListTraits.h"
#include "korvane/utils/EnumArray.h"

// Makes EnumArray<T> a declared-field type: a fixed-size list bound from a list of exactly
// Length() entries, or, when declared with engine::IndexedBy<E> (the array's type does not name
// its enumeration), from an object keyed by E's value names:
//   f("strings", strings, engine::IndexedBy<LocalizationKeys>{})
// Include it where such a field is described.
template <class T>
struct engine::ListTraits<Korvane::Utils::EnumArray<T>> {
  using Element = T;
  static constexpr bool fixedSize = true;
  static std::size_t Size(const Korvane::Utils::EnumArray<T>& a) { return static_cast<std::size_t>(a.Length()); }
  static T& At(Korvane::Utils::EnumArray<T>& a, std::size_t i) { return a.begin()[i]; }
};
