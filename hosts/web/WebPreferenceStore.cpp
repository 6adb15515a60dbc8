/*
 * Keeps preferences in memory and mirrors them to the browser's localStorage. The constructor
 * fills values_ from the stored JSON; reads are answered from values_ alone, and each setter or
 * delete changes values_ first and then calls Save(), which writes the whole document again.
 */
#include "hosts/web/WebPreferenceStore.h"

#include <cstdlib>

#include <emscripten.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

// The stored text (malloc'ed, the caller frees it), or null when there is none.
EM_JS(char*, doda_web_storage_get, (const char* key), {
  var text = null;
  try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) {}
  if (text === null) return 0;
  var size = lengthBytesUTF8(text) + 1;
  var at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
});

// Storage that is full or refused throws in the browser; that becomes 0 here, so Save() can warn
// and carry on.
EM_JS(int, doda_web_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

WebPreferenceStore::WebPreferenceStore(std::string storageKey) : storageKey_(std::move(storageKey)) {
  char* text = doda_web_storage_get(storageKey_.c_str());
  // Null means nothing is stored or storage cannot be read; either way the store starts empty
  // without a warning.
  if (!text) return;
  // With exceptions turned off, broken JSON gives a discarded value, which is not an array and so
  // takes the warning path below.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  std::free(text);
  if (!doc.is_array()) {
    engine::Debug::LogWarning(fmt::format("Preferences: the stored document under {} is not a list; starting empty", storageKey_));
    return;
  }
  for (const auto& entry : doc) {
    // A malformed entry is skipped on its own, so the rest still load. The type checks come before
    // the conversions below, which would throw on a wrong type.
    if (!entry.is_object() || !entry.contains("key") || !entry.contains("type") || !entry.contains("value")) continue;
    if (!entry["key"].is_string() || !entry["type"].is_number_integer() || !entry["value"].is_string()) continue;
    std::string key = entry["key"], value = entry["value"];
    // Values are stored as text and converted by type: type Int with "42" gives 42. A type number
    // outside these cases adds nothing.
    switch (static_cast<engine::PreferenceType>(entry["type"].get<int>())) {
      case engine::PreferenceType::Int: values_.SetInt(key, std::atoi(value.c_str())); break;
      case engine::PreferenceType::Float: values_.SetFloat(key, std::strtof(value.c_str(), nullptr)); break;
      case engine::PreferenceType::String: values_.SetString(key, value); break;
    }
  }
}

// Writes every entry, not just the changed one, so a run of setters costs one full write each. A
// failed write leaves values_ as it is.
void WebPreferenceStore::Save() {
  nlohmann::json doc = nlohmann::json::array();
  for (const engine::PreferenceEntry& e : values_.Keys()) {
    doc.push_back({{"key", e.key}, {"type", static_cast<int>(e.type)}, {"value", e.value}});
  }
  if (!doda_web_storage_set(storageKey_.c_str(), doc.dump().c_str())) {
    engine::Debug::LogWarning("Preferences: the browser refused to store them; they last as long as the page");
  }
}

std::string WebPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return values_.GetString(key, defaultValue);
}
int WebPreferenceStore::GetInt(std::string_view key, int defaultValue) const { return values_.GetInt(key, defaultValue); }
float WebPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return values_.GetFloat(key, defaultValue);
}
void WebPreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.SetString(key, value);
  Save();
}
void WebPreferenceStore::SetInt(std::string_view key, int value) {
  values_.SetInt(key, value);
  Save();
}
void WebPreferenceStore::SetFloat(std::string_view key, float value) {
  values_.SetFloat(key, value);
  Save();
}
bool WebPreferenceStore::HasKey(std::string_view key) const { return values_.HasKey(key); }
void WebPreferenceStore::DeleteKey(std::string_view key) {
  values_.DeleteKey(key);
  Save();
}
void WebPreferenceStore::DeleteAll() {
  values_.DeleteAll();
  Save();
}
std::vector<engine::PreferenceEntry> WebPreferenceStore::Keys() const { return values_.Keys(); }
