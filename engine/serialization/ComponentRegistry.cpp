/*
 * Keeps one process-wide table from component type name to factory function, which registration
 * fills and creation by name reads.
 */
#include "engine/serialization/ComponentRegistry.h"

#include <functional>
#include <map>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// A static local is built on first use, so registration works however early it runs. std::less<>
// lets find take a string_view without building a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& ComponentTable() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
  return table;
}

}  // namespace

void ComponentRegistry::Register(std::string_view name, Factory factory) {
  auto& table = ComponentTable();
  auto it = table.find(name);
  if (it == table.end()) {
    table.emplace(std::string(name), factory);
  } else if (it->second != factory) {
    // The first factory stays in the table; the same factory registered again falls through
    // silently.
    Debug::LogError(fmt::format("Component type '{}' is registered twice by different classes", name));
  }
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto& table = ComponentTable();
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second();
}

bool ComponentRegistry::Contains(std::string_view name) { return ComponentTable().find(name) != ComponentTable().end(); }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  // The map iterates in key order, which is what makes the result sorted.
  for (auto& [name, factory] : ComponentTable()) names.push_back(name);
  return names;
}

void ComponentRegistry::Clear() { ComponentTable().clear(); }

}  // namespace engine
