#pragma once
#include <initializer_list>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/serialization/BindContext.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/JsonPath.h"

namespace engine {

// Binds declared fields from JSON: numbers, texts, booleans, enumeration value names, colours
// ([r, g, b, a] in 0..1 or "#RRGGBB[AA]"), vectors ([x, y], [x, y, z]), lists (arrays; an
// enumeration-indexed list also takes an object keyed by value names), described values
// (objects), sprites, sounds and records by name, and node and component references by node
// path (deferred to the context until the tree is complete). Faults go to the context.
class JsonFieldBinder : public Fields {
 public:
  // Binds the fields that `describe` declares for `object` from the keys of `data`; a key that
  // is neither a declared field nor one of `reserved` is an error.
  static void BindObject(const nlohmann::json& data, const JsonPath& at, void* object,
                         void (*describe)(void*, Fields&), std::string_view typeName, BindContext& context,
                         std::initializer_list<std::string_view> reserved = {});
  // BindObject for any type with Describe.
  template <class T>
  static void Bind(const nlohmann::json& data, const JsonPath& at, T& object, std::string_view typeName,
                   BindContext& context, std::initializer_list<std::string_view> reserved = {}) {
    BindObject(data, at, &object, [](void* p, Fields& f) { static_cast<T*>(p)->Describe(f); }, typeName, context,
               reserved);
  }
  // Binds one value to a field.
  static void BindValue(const nlohmann::json& value, const JsonPath& at, FieldRef field, BindContext& context);
  // How a JSON value reads in a message: 42, "abc", true, null, an object, a list.
  static std::string Describe(const nlohmann::json& value);

  void Field(std::string_view name, FieldRef field) override;

 private:
  JsonFieldBinder(const nlohmann::json& data, const JsonPath& at, BindContext& context)
      : data_(data), at_(at), context_(context) {}

  const nlohmann::json& data_;
  const JsonPath& at_;
  BindContext& context_;
  std::vector<std::string_view> declared_;
};

}  // namespace engine
