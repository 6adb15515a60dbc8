/*
 * Keeps preferences in a map whose values each hold an int, a float or a text. The setters share
 * one template that overwrites or inserts, and the getters ask for exactly their own type, so a
 * value of another type falls through to the caller's default. Nothing here writes to disk.
 */
#include "engine/platform/MemoryPreferenceStore.h"

#include <fmt/format.h>

namespace engine {

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  }
  return std::string(defaultValue);
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* i = std::get_if<int>(&it->second)) return *i;
  }
  return defaultValue;
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* f = std::get_if<float>(&it->second)) return *f;
  }
  return defaultValue;
}

// Assigning to an entry that exists replaces its type along with its value; the key is copied into
// a string only for a new entry.
template <typename T>
void MemoryPreferenceStore::Set(std::string_view key, T&& value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::forward<T>(value);
  } else {
    values_.emplace(std::string(key), std::forward<T>(value));
  }
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  // Copies the viewed text, so the store does not depend on the caller's buffer.
  Set(key, std::string(value));
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DeleteAll() { values_.clear(); }

std::vector<PreferenceEntry> MemoryPreferenceStore::Keys() const {
  std::vector<PreferenceEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    // The cast needs the variant's alternatives in the order of PreferenceType: int 0, float 1,
    // string 2. Reordering either one would list wrong types.
    PreferenceEntry e{key, static_cast<PreferenceType>(value.index()), {}};
    if (const auto* i = std::get_if<int>(&value)) {
      e.value = fmt::format("{}", *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      e.value = FormatFloat(*f);
    } else {
      e.value = std::get<std::string>(value);
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// fmt writes the shortest digits that read back as the same float, so 0.1f is listed as 0.1.
std::string MemoryPreferenceStore::FormatFloat(float value) { return fmt::format("{}", value); }

}  // namespace engine
