/*
 * Lets field visitors walk a list of shared prank records by forwarding each entry to its record's
 * own Describe, and counts the filled entries at its front.
 */
#include "game/data/prank/PranksList.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/JsonFieldBinder.h"

const engine::FieldType& engine::FieldTraits<std::shared_ptr<PrankData>>::Type() {
  static const FieldType type = [] {
    FieldType t{FieldKind::Object, std::string(PrankData::StaticTypeName())};
    t.assign = detail::AssignOf<std::shared_ptr<PrankData>>();
    t.describe = [](void* p, Fields& f) {
      // A reference to the list's own pointer, not a copy, so a record made below stays in the
      // list.
      auto& entry = *static_cast<std::shared_ptr<PrankData>*>(p);
      // Only binding fills an empty entry: printing or searching a list must not change it.
      if (!entry && dynamic_cast<JsonFieldBinder*>(&f)) entry = std::make_shared<PrankData>();
      if (entry) entry->Describe(f);
    };
    return t;
  }();
  return type;
}

int PranksList::GetNumberOfNonNullPranks() const {
  int count = 0;
  for (auto& prank : pranks) {
    // Ends at the first gap: record, null, record gives 1, not 2.
    if (!prank) break;
    ++count;
  }
  return count;
}

void PranksList::Describe(engine::Fields& f) { f("pranks", pranks); }
