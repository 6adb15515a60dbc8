#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/serialization/Fields.h"

namespace engine {

// Looks declared fields up by name, as the headless host does for `Type.field`.
class FieldFinder : public Fields {
 public:
  // The field `name` of an object with Describe (component, record, described value); empty
  // when it declares no such field.
  template <class T>
  static FieldRef Find(T& object, std::string_view name) {
    FieldFinder finder(name);
    object.Describe(finder);
    return finder.found_;
  }
  // The field `name` of a field of kind Object.
  static FieldRef Find(FieldRef object, std::string_view name);

  // Every declared field of an object, in declaration order.
  template <class T>
  static std::vector<std::pair<std::string, FieldRef>> All(T& object) {
    FieldFinder finder({});
    finder.collect_ = true;
    object.Describe(finder);
    return std::move(finder.all_);
  }
  static std::vector<std::pair<std::string, FieldRef>> All(FieldRef object);

  void Field(std::string_view name, FieldRef field) override;

 private:
  explicit FieldFinder(std::string_view name) : name_(name) {}

  std::string_view name_;
  FieldRef found_;
  bool collect_ = false;
  std::vector<std::pair<std::string, FieldRef>> all_;
};

}  // namespace engine
