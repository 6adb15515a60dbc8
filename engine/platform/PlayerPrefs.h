#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/IPreferenceStore.h"

namespace engine {

// The app's preferences: static access to the current preference store.
// With no backend set, values live in an in-memory store for the life of the process.
class PlayerPrefs {
 public:
  // Makes store the current backend (nullptr: back to the in-memory store). The store must
  // outlive its use; PlayerPrefs does not own it.
  static void SetBackend(IPreferenceStore* store);
  // The current backend (never null).
  static IPreferenceStore& backend();

  // Stores an integer under key.
  static void SetInt(std::string_view key, int value);
  // The integer under key, or defaultValue when absent or of another type.
  static int GetInt(std::string_view key, int defaultValue = 0);
  // Stores a float under key.
  static void SetFloat(std::string_view key, float value);
  // The float under key, or defaultValue when absent or of another type.
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  // Stores a text value under key.
  static void SetString(std::string_view key, std::string_view value);
  // The text under key, or defaultValue when absent or of another type.
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  // True when key holds a value of any type.
  static bool HasKey(std::string_view key);
  // Removes key.
  static void DeleteKey(std::string_view key);
  // Removes every key.
  static void DeleteAll();
  // Kept for callers written against an engine that buffers writes: here every write is
  // committed when it is made, so there is nothing left to save.
  static void Save();
  // Every key with its type and value as text, ordered by key.
  static std::vector<PreferenceEntry> Keys();
};

}  // namespace engine
