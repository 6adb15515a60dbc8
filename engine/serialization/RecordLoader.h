#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/serialization/BindContext.h"
#include "engine/serialization/Record.h"

namespace engine {

// Builds records from record documents: {"record": "PremadePrankList", "pranks": [...]}; the
// keys other than "record" are the record type's declared fields.
class RecordLoader {
 public:
  // The record, or nullptr when its type is unknown; field faults go to the context (the record
  // is still made, with the fields that could be bound).
  static std::unique_ptr<Record> Build(const nlohmann::json& document, BindContext& context);
};

}  // namespace engine
