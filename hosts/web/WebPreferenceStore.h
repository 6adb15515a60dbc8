#pragma once
#include <string>

#include "engine/platform/IPreferenceStore.h"
#include "engine/platform/MemoryPreferenceStore.h"

// Preferences in the browser's localStorage: every key with its type and value as one JSON
// document under one storage key, read once at start and written again after each change.
// Without storage (private windows that refuse it) the values live for the page only.
class WebPreferenceStore : public engine::IPreferenceStore {
 public:
  // storageKey: the localStorage key holding the document.
  explicit WebPreferenceStore(std::string storageKey);

  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  int GetInt(std::string_view key, int defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  void SetString(std::string_view key, std::string_view value) override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<engine::PreferenceEntry> Keys() const override;

 private:
  void Save();

  std::string storageKey_;
  engine::MemoryPreferenceStore values_;
};
