#pragma once
#include <string_view>

#include "engine/serialization/FieldRef.h"

namespace engine {

// Marks a list field as indexed by enumeration E: f("strings", strings, IndexedBy<Keys>{}).
template <class E>
struct IndexedBy {};

// Marks a field whose bad entries (an unknown key, a value of the wrong kind) are reported as
// warnings and skipped, so that the rest of the asset still loads: for data where one bad entry
// must not cost the whole file (a language's texts).
struct SkipBadEntries {};

// The visitor a component's (or record's) Describe calls once per serialisable field:
//   void Describe(Fields& f) override { Base::Describe(f); f("buttonBack", buttonBack)("speed", speed); }
// Scene loading (JsonFieldBinder), printing (FieldText), lookup by name (FieldFinder, which the
// copies of Instantiate go through: FieldCopier) and the reference remapping of Instantiate
// (ReferenceRemapper) are its visitors.
class Fields {
 public:
  virtual ~Fields() = default;

  // Declares one field.
  template <class T>
  Fields& operator()(std::string_view name, T& value) {
    Field(name, FieldRef::Of(value));
    return *this;
  }

  // Declares a list field whose entries are indexed by enumeration E, so that data may give it
  // as an object keyed by E's value names.
  template <class T, class E>
  Fields& operator()(std::string_view name, T& value, IndexedBy<E>) {
    Field(name, FieldRef(&value, &IndexedListType<T, E>()));
    return *this;
  }

  // The same, with bad entries skipped (SkipBadEntries).
  template <class T, class E>
  Fields& operator()(std::string_view name, T& value, IndexedBy<E>, SkipBadEntries) {
    Field(name, FieldRef(&value, &IndexedListType<T, E, true>()));
    return *this;
  }

  // Visits one field (what each visitor does with it).
  virtual void Field(std::string_view name, FieldRef field) = 0;
};

}  // namespace engine
