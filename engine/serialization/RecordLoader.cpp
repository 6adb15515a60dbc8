/*
 * Makes a record from a document in three steps: read the type name under "record", have
 * RecordRegistry create an instance, then let JsonFieldBinder fill its declared fields. The type
 * must be registered before Build runs, or its name counts as unknown.
 */
#include "engine/serialization/RecordLoader.h"

#include <fmt/format.h>

#include "engine/serialization/JsonFieldBinder.h"
#include "engine/serialization/RecordRegistry.h"

namespace engine {

using nlohmann::json;

std::unique_ptr<Record> RecordLoader::Build(const json& document, BindContext& context) {
  JsonPath top;
  if (!document.is_object()) {
    context.Error(top, fmt::format("expected an object with \"record\", found {}", JsonFieldBinder::Describe(document)));
    return nullptr;
  }
  auto type = document.find("record");
  if (type == document.end()) {
    context.Error(top, "missing key 'record' (the record's type name)");
    return nullptr;
  }
  if (!type->is_string()) {
    context.Error(JsonPath(top, "record"),
                  fmt::format("expected a record type name, found {}", JsonFieldBinder::Describe(*type)));
    return nullptr;
  }
  const std::string& typeName = type->get_ref<const std::string&>();
  auto record = RecordRegistry::Create(typeName);
  if (!record) {
    context.Error(JsonPath(top, "record"), fmt::format("unknown record type '{}'", typeName));
    return nullptr;
  }
  // The cast names Record, the type record.get() returns; the virtual Describe then reaches the
  // concrete type's fields. "record" is reserved because it was read above and is no field.
  JsonFieldBinder::BindObject(
      document, top, record.get(), [](void* p, Fields& f) { static_cast<Record*>(p)->Describe(f); }, typeName,
      context, {"record"});
  return record;
}

}  // namespace engine
