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
// table prefs(key TEXT PRIMARY KEY, type INTEGER, value), in WAL mode, stamped with its schema
// version (PRAGMA user_version). Every write is its own committed transaction, so nothing is lost
// when the app is killed. Values are also kept in memory, so reads never touch the disk and a
// failed write still holds for this run. The data folder is made 0700 and the file 0600, whatever
// the umask: it holds the birthday and the device's identifier.
class SqlitePreferenceStore : public engine::IPreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";
  // The schema this version writes. A file with a higher number comes from a newer app: it is
  // read (columns and value kinds this version does not know are kept and ignored), never set aside.
  static constexpr int kSchemaVersion = 1;

  enum class OpenStatus {
    Opened,     // the file was opened (or created) and its values loaded
    Recovered,  // the file was damaged: it was set aside and a fresh file is in use
    ReadOnly,   // the file was read but cannot be written: changes live in memory for this run
    InMemory,   // no file could be used: values live in memory only for this run
  };

  struct OpenResult {
    OpenStatus status = OpenStatus::InMemory;
    // The store's file (set even when it could not be used).
    std::filesystem::path file;
    // Where a damaged file was moved to (empty when nothing was set aside).
    std::filesystem::path setAsidePath;
    // The schema version the file was written with (0: none yet, or no file).
    int schemaVersion = 0;
  };

  // A store in memory until Open is called.
  SqlitePreferenceStore();
  // Opens the store in dataDir at once; see openResult(). vfs: the SQLite VFS to reach the file
  // through (empty: SQLite's default; tests pass one that injects faults).
  explicit SqlitePreferenceStore(const std::filesystem::path& dataDir, std::string vfs = {});
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  // Opens (or creates) dataDir/prefs.sqlite, replacing whatever this store held. Only a file that
  // is really damaged (not a database, corrupt, or a schema of this version's or older that is not
  // this one) is renamed to prefs.sqlite.corrupt-N beside it (never overwriting an earlier one)
  // with an error line, and a fresh file is used. A file that cannot be written (a read-only
  // folder or file, a full disk, an I/O error while opening it for writing) is read and changes
  // are kept in memory, with one warning; when it cannot even be read, values live in memory
  // with an error line, and the file is left as it is for the next start. Never throws.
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
  struct Schema;

  void Close();
  Attempt OpenExisting(const std::filesystem::path& file);
  Attempt ReadOnly(const std::filesystem::path& file);
  Attempt ReadOnlyWith(const std::filesystem::path& file, bool immutable);
  Attempt CreateFresh(const std::filesystem::path& file);
  Attempt Inspect(sqlite3* db, Schema& schema);
  Attempt Prepare(sqlite3* db, const std::filesystem::path& file, const Schema& schema);
  bool SetAside(const std::filesystem::path& file, std::filesystem::path& target, std::string& error);
  // Runs a bound write statement and resets it; logs when the write fails (what: "save", ...).
  void Commit(sqlite3_stmt* statement, std::string_view what, std::string_view key);

  std::string vfs_;
  OpenResult result_;
  engine::MemoryPreferenceStore values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace devices
