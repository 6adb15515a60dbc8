#pragma once
#include <string>

#include "korvane/utils/EnumArray.h"
#include "korvane/utils/EnumArrayFields.h"

// Texts by enumeration value (a language record's texts by LocalizationKeys); slots start empty.
class EnumeratedArrayString : public Korvane::Utils::EnumArray<std::string> {
 public:
  using EnumArray::EnumArray;
};

// A declared field of this type is a fixed-size list; declare it with engine::IndexedBy<E> to
// bind it from an object keyed by E's value names.
template <>
struct engine::ListTraits<EnumeratedArrayString> : engine::ListTraits<Korvane::Utils::EnumArray<std::string>> {};
