#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Maps component type names, as scene and prefab files write them, to factories.
//
// Registration is explicit: each layer has one function that registers its component types
// (the engine's is engine::RegisterEngineComponents(); a game layer adds its own), and the
// programs call those functions once at start. Static registrar objects are not used because
// the linker drops the object files of a static library that nothing references, and with
// them their registrars; an explicit call references every type it registers.
class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  // Registers T (a default-constructible component with DODA_COMPONENT) under its type name.
  // Registering a type again is harmless.
  template <class T>
  static void Register() {
    Register(T::StaticTypeName(), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  }
  // Registers a factory under a name; another factory for a taken name is refused (error line).
  static void Register(std::string_view name, Factory factory);
  // A new component of that type; nullptr for an unknown name.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Contains(std::string_view name);
  // Every registered name, sorted.
  static std::vector<std::string> Names();
  // Forgets every registration (for tests).
  static void Clear();
};

}  // namespace engine
