/*
 * Keeps a single table from type names to factory functions, shared by all the static methods.
 * Registration has to come before the Create calls that depend on it.
 */
#include "engine/serialization/RecordRegistry.h"

#include <functional>
#include <map>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// The table is built on first call, so it exists however early a registration runs. std::less<>
// lets find take a string_view without building a std::string.
std::map<std::string, RecordRegistry::Factory, std::less<>>& RecordTable() {
  static std::map<std::string, RecordRegistry::Factory, std::less<>> table;
  return table;
}

}  // namespace

void RecordRegistry::Register(std::string_view name, Factory factory) {
  auto& table = RecordTable();
  auto it = table.find(name);
  if (it == table.end()) {
    table.emplace(std::string(name), factory);
  } else if (it->second != factory) {
    Debug::LogError(fmt::format("Record type '{}' is registered twice by different classes", name));
  }
}

std::unique_ptr<Record> RecordRegistry::Create(std::string_view name) {
  auto& table = RecordTable();
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second();
}

bool RecordRegistry::Contains(std::string_view name) { return RecordTable().find(name) != RecordTable().end(); }

std::vector<std::string> RecordRegistry::Names() {
  std::vector<std::string> names;
  for (auto& [name, factory] : RecordTable()) names.push_back(name);
  return names;
}

void RecordRegistry::Clear() { RecordTable().clear(); }

}  // namespace engine
