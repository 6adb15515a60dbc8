#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialization/Record.h"

namespace engine {

// Maps record type names, as record files write them ("record": "PremadePrankList"), to factories.
//
// Registration is explicit, as for components: the layer that defines record types registers
// them in its registration function (see ComponentRegistry).
class RecordRegistry {
 public:
  using Factory = std::unique_ptr<Record> (*)();

  // Registers T (a default-constructible record with DODA_RECORD) under its type name.
  // Registering a type again is harmless.
  template <class T>
  static void Register() {
    Register(T::StaticTypeName(), []() -> std::unique_ptr<Record> { return std::make_unique<T>(); });
  }
  // Registers a factory under a name; another factory for a taken name is refused (error line).
  static void Register(std::string_view name, Factory factory);
  // A new record of that type; nullptr for an unknown name.
  static std::unique_ptr<Record> Create(std::string_view name);
  static bool Contains(std::string_view name);
  // Every registered name, sorted.
  static std::vector<std::string> Names();
  // Forgets every registration (for tests).
  static void Clear();
};

}  // namespace engine
