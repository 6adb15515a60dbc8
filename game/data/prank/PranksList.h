#pragma once
#include <memory>
#include <vector>

#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Record.h"
#include "game/data/prank/PrankData.h"

// An ordered list of prank records (the premade asset list, the custom list, the recent list).
// It shares its records with whoever refers to them; an entry may be empty (null). A list
// record file gives each entry as an object of PrankData fields.
class PranksList : public engine::Record {
  DODA_RECORD(PranksList)
 public:
  std::vector<std::shared_ptr<PrankData>> pranks;

  // The number of entries before the first empty one (all of them when none is empty).
  int GetNumberOfNonNullPranks() const;

  // Declares pranks.
  void Describe(engine::Fields& f) override;
};

// A list entry is bound from an object of PrankData fields; binding makes the record when the
// entry is still empty. Other visitors see an empty entry as an object without fields.
template <>
struct engine::FieldTraits<std::shared_ptr<PrankData>> {
  static const FieldType& Type();
};
