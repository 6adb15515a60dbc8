#pragma once
#include <string_view>

#include "engine/serialization/FieldRef.h"

namespace engine {

// The visitor a component's (or record's) Describe calls once per serialisable field:
//   void Describe(Fields& f) override { Base::Describe(f); f("buttonBack", buttonBack)("speed", speed); }
// Scene loading (JsonFieldBinder), printing (FieldText), lookup by name (FieldFinder) and the
// reference remapping of Instantiate (ReferenceRemapper) are its visitors.
class Fields {
 public:
  virtual ~Fields() = default;

  // Declares one field.
  template <class T>
  Fields& operator()(std::string_view name, T& value) {
    Field(name, FieldRef::Of(value));
    return *this;
  }

  // Visits one field (what each visitor does with it).
  virtual void Field(std::string_view name, FieldRef field) = 0;
};

}  // namespace engine
