/*
 * Sends static preference calls to one process-wide store: the one last given to SetBackend or,
 * while that is null, an in-memory store. Each access picks the store anew through backend(), so a
 * switch takes effect at the next call and copies nothing between stores.
 */
#include "engine/platform/PlayerPrefs.h"

#include "engine/platform/MemoryPreferenceStore.h"

namespace engine {

namespace {

IPreferenceStore* g_backend = nullptr;

// Built on the first call that finds no backend, then kept: values written before a backend was
// set reappear after SetBackend(nullptr).
IPreferenceStore& defaultStore() {
  static MemoryPreferenceStore store;
  return store;
}

}  // namespace

void PlayerPrefs::SetBackend(IPreferenceStore* store) { g_backend = store; }

IPreferenceStore& PlayerPrefs::backend() { return g_backend ? *g_backend : defaultStore(); }

void PlayerPrefs::SetInt(std::string_view key, int value) { backend().SetInt(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return backend().GetInt(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { backend().SetFloat(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return backend().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { backend().SetString(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return backend().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return backend().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { backend().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { backend().DeleteAll(); }
void PlayerPrefs::Save() {}
std::vector<PreferenceEntry> PlayerPrefs::Keys() { return backend().Keys(); }

}  // namespace engine
