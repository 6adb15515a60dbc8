#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The kind of value a preference key holds. The numbers are stored on disk: never renumber.
enum class PreferenceType { Int = 0, Float = 1, String = 2 };

// The name of a preference type ("Int", "Float", "String").
constexpr std::string_view ToString(PreferenceType type) {
  switch (type) {
    case PreferenceType::Int: return "Int";
    case PreferenceType::Float: return "Float";
    case PreferenceType::String: return "String";
  }
  return "String";
}

// One stored key as listed by IPreferenceStore::Keys: its type and its value written as text.
struct PreferenceEntry {
  std::string key;
  PreferenceType type = PreferenceType::String;
  std::string value;

  bool operator==(const PreferenceEntry&) const = default;
};

// A persistent key-value store of text, 32-bit integer and float values.
// A key holds one value of one type; reading it as another type gives the caller's default,
// and writing it with another type replaces the old value.
class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;

  // The text stored under key, or defaultValue when there is none (or it is not text).
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  // The integer stored under key, or defaultValue when there is none (or it is not an integer).
  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  // The float stored under key, or defaultValue when there is none (or it is not a float).
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;

  // Stores a text value under key (committed at once).
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // Stores an integer under key (committed at once).
  virtual void SetInt(std::string_view key, int value) = 0;
  // Stores a float under key (committed at once).
  virtual void SetFloat(std::string_view key, float value) = 0;

  // True when key holds a value of any type.
  virtual bool HasKey(std::string_view key) const = 0;
  // Removes key and its value; nothing happens when it is absent.
  virtual void DeleteKey(std::string_view key) = 0;
  // Removes every key.
  virtual void DeleteAll() = 0;

  // Every key with its type and value as text, ordered by key (byte order).
  virtual std::vector<PreferenceEntry> Keys() const = 0;
};

}  // namespace engine
