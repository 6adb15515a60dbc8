/*
 * Runs an object's describe function with a finder as the visitor, which either keeps the first
 * field with the wanted name or gathers each field it is shown.
 */
#include "engine/serialization/FieldFinder.h"

namespace engine {

FieldRef FieldFinder::Find(FieldRef object, std::string_view name) {
  // kind() dereferences the type pointer, so the empty test has to come first.
  if (!object || object.kind() != FieldKind::Object) return {};
  FieldFinder finder(name);
  object.type().describe(object.data(), finder);
  return finder.found_;
}

std::vector<std::pair<std::string, FieldRef>> FieldFinder::All(FieldRef object) {
  if (!object || object.kind() != FieldKind::Object) return {};
  FieldFinder finder({});
  finder.collect_ = true;
  object.type().describe(object.data(), finder);
  return std::move(finder.all_);
}

void FieldFinder::Field(std::string_view name, FieldRef field) {
  if (collect_) {
    all_.emplace_back(std::string(name), field);
  } else if (!found_ && name == name_) {
    found_ = field;
  }
}

}  // namespace engine
