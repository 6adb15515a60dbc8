#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/IPreferenceStore.h"
#include "engine/platform/MemoryPreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace devices {

// The preference store on disk: one SQLite file (prefs.sqlite) in the app's data folder with one
// table prefs(key TEXT PRIMARY KEY, type INTEGER, value), in WAL mode. Every write is its own
// committed transaction, so nothing is lost when the app is killed. Values are also kept in
// memory, so reads never touch the disk and a failed write still holds for this run.
class SqlitePreferenceStore : public engine::IPreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";

  enum class OpenStatus {
    Opened,     // the file was opened (or created) and its values loaded
    Recovered,  // the file was unusable: it was set aside and a fresh file is in use
    InMemory,   // no file could be used: values live in memory only for this run
  };

  struct OpenResult {
    OpenStatus status = OpenStatus::InMemory;
    // The store's file (set even when it could not be used).
    std::filesystem::path file;
    // Where an unusable file was moved to (empty when nothing was set aside).
    std::filesystem::path setAsidePath;
  };

  // A store in memory until Open is called.
  SqlitePreferenceStore();
  // Opens the store in dataDir at once; see openResult().
  explicit SqlitePreferenceStore(const std::filesystem::path& dataDir);
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  // Opens (or creates) dataDir/prefs.sqlite, replacing whatever this store held. An unreadable
  // or corrupt file, or one with another schema, is renamed to prefs.sqlite.corrupt-N beside it
  // (never overwriting an earlier one) with an error line, and a fresh file is used. When no
  // file can be used at all (an unwritable folder, a file locked by another process), an error
  // line is logged and values live in memory; a read-only file's values are loaded first.
  // Never throws.
  OpenResult Open(const std::filesystem::path& dataDir);
  // The outcome of the last Open.
  const OpenResult& openResult() const { return result_; }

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
  struct Attempt;

  void Close();
  Attempt OpenExisting(const std::filesystem::path& file);
  Attempt CreateFresh(const std::filesystem::path& file);
  Attempt Prepare(sqlite3* db, const std::filesystem::path& file);
  bool SetAside(const std::filesystem::path& file, std::filesystem::path& target, std::string& error);
  // Runs a bound write statement and resets it; logs when the write fails (what: "save", ...).
  void Commit(sqlite3_stmt* statement, std::string_view what, std::string_view key);

  OpenResult result_;
  engine::MemoryPreferenceStore values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace devices
