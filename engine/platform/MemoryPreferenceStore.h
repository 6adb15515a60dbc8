#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/platform/IPreferenceStore.h"

namespace engine {

// A preference store that lives in memory only: the headless twin of the on-disk store, and
// the store PlayerPrefs uses when no backend is set.
class MemoryPreferenceStore : public IPreferenceStore {
 public:
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  int GetInt(std::string_view key, int defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;

  void SetString(std::string_view key, std::string_view value) override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;

  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  std::vector<PreferenceEntry> Keys() const override;

  // Writes a float the way Keys lists it: the shortest text that reads back to the same value.
  static std::string FormatFloat(float value);

 private:
  // The alternative's index is the PreferenceType number.
  using Value = std::variant<int, float, std::string>;

  template <typename T>
  void Set(std::string_view key, T&& value);

  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
