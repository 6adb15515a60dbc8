#include "devices/system/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Debug.h"

namespace devices {

namespace fs = std::filesystem;
using engine::Debug;
using engine::PreferenceType;

namespace {

constexpr int kBusyTimeoutMs = 2000;

struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Statement PrepareStatement(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  return Statement(s);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only these say that the file itself is damaged; every other failure (busy, read-only, full,
// I/O, cannot open) leaves an intact file where it is.
bool IsDamage(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return true;
    default: return false;
  }
}

constexpr ::mode_t kPrivateFolder = 0700;
constexpr ::mode_t kPrivateFile = 0600;

// Makes dir and its missing parents, each folder made here 0700 whatever the umask. An existing
// folder is left as it is: it may be one the user named (--data-dir) and shares.
bool MakePrivateFolder(const fs::path& dir, std::string& error) {
  std::error_code ec;
  if (dir.empty() || fs::is_directory(dir, ec)) return true;
  if (dir.has_parent_path() && dir.parent_path() != dir && !MakePrivateFolder(dir.parent_path(), error)) return false;
  if (::mkdir(dir.c_str(), kPrivateFolder) != 0) {
    if (errno == EEXIST && fs::is_directory(dir, ec)) return true;
    error = std::strerror(errno);
    return false;
  }
  // The umask may have taken bits away (even the owner's): set exactly what is meant.
  ::chmod(dir.c_str(), kPrivateFolder);
  return true;
}

// Creates an empty file 0600 whatever the umask, not following a symlink, so that SQLite (which
// gives its journal files the main file's mode) never makes them readable by others.
bool CreatePrivateFile(const fs::path& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, kPrivateFile);
  ::close(fd);
  return true;
}

// Takes group and other access away from the store's files an earlier version made.
void TightenFile(const fs::path& file) {
  struct ::stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) {
    ::chmod(file.c_str(), st.st_mode & 0700);
  }
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path r = p;
  r += std::string(suffix);
  return r;
}

// The file as an SQLite URI with a query ("file:/data/prefs.sqlite?mode=ro").
std::string Uri(const fs::path& file, std::string_view query) {
  std::string out = "file:";
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out + "?" + std::string(query);
}

// Renames from to to, failing with EEXIST rather than replacing an existing to.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace: the caller has checked that to is free.
  if (Exists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Reads every stored row into loaded. Rows whose value does not fit their type are skipped with a
// warning (and left in the file); in a file of a newer version, rows of a kind this version does
// not know are expected and only counted in `unknownKinds`. False when the rows cannot be read.
bool LoadRows(sqlite3* db, const fs::path& file, bool newer, engine::MemoryPreferenceStore& loaded,
              int& unknownKinds) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return false;
  }
  Statement all(raw);
  int rc;
  while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = all.get();
    const std::string key = ColumnText(s, 0);
    const int valueType = sqlite3_column_type(s, 2);
    const bool typed = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
    bool fits = false;
    bool knownKind = true;
    switch (typed ? sqlite3_column_int64(s, 1) : -1) {
      case static_cast<int>(PreferenceType::Int): {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        fits = valueType == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
               v <= std::numeric_limits<int>::max();
        if (fits) loaded.SetInt(key, static_cast<int>(v));
        break;
      }
      case static_cast<int>(PreferenceType::Float):
        // SQLite stores a NaN as NULL, and a NaN is the only float written that way.
        fits = valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER || valueType == SQLITE_NULL;
        if (fits) {
          loaded.SetFloat(key, valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                        : static_cast<float>(sqlite3_column_double(s, 2)));
        }
        break;
      case static_cast<int>(PreferenceType::String):
        fits = valueType == SQLITE_TEXT;
        if (fits) loaded.SetString(key, ColumnText(s, 2));
        break;
      default: knownKind = !typed;
    }
    if (!fits && newer && !knownKind) {
      ++unknownKinds;
    } else if (!fits) {
      Debug::LogWarning(
          fmt::format("Preferences: ignoring the stored key \"{}\" in {}: its value does not fit its type", key,
                      file.string()));
    }
  }
  return rc == SQLITE_DONE;
}

}  // namespace

struct SqlitePreferenceStore::Attempt {
  bool ok = false;
  // The file itself is at fault (not a database, corrupt, wrong schema): set it aside.
  bool damaged = false;
  std::string reason;
};

// What Inspect found out about an intact file.
struct SqlitePreferenceStore::Schema {
  // No table at all (an empty file): a store not yet written.
  bool empty = false;
  int version = 0;
  bool newer = false;
};

SqlitePreferenceStore::SqlitePreferenceStore() = default;

SqlitePreferenceStore::SqlitePreferenceStore(const fs::path& dataDir, std::string vfs) : vfs_(std::move(vfs)) {
  Open(dataDir);
}

SqlitePreferenceStore::~SqlitePreferenceStore() { Close(); }

void SqlitePreferenceStore::Close() {
  for (sqlite3_stmt** s : {&set_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const fs::path& dataDir) {
  Close();
  values_.DeleteAll();
  result_ = OpenResult{};
  result_.file = dataDir / kFileName;
  const fs::path& file = result_.file;

  std::string folderError;
  if (!MakePrivateFolder(dataDir, folderError)) {
    Debug::LogError(fmt::format("Preferences: cannot create the folder {} ({}); keeping preferences in memory only",
                                dataDir.string(), folderError));
    return result_;
  }

  if (!Exists(file)) {
    Attempt fresh = CreateFresh(file);
    if (fresh.ok) {
      result_.status = OpenStatus::Opened;
    } else {
      Debug::LogError(fmt::format("Preferences: cannot create {} ({}); keeping preferences in memory only",
                                  file.string(), fresh.reason));
    }
    return result_;
  }
  for (std::string_view suffix : {"", "-wal", "-shm"}) TightenFile(WithSuffix(file, suffix));

  Attempt existing = OpenExisting(file);
  if (existing.ok) {
    result_.status = OpenStatus::Opened;
    return result_;
  }
  if (!existing.damaged) {
    // Nothing says the file is damaged, we just cannot write it now: read it and keep changes in
    // memory. It stays as it is for the next start.
    Attempt read = ReadOnly(file);
    if (read.ok) {
      Debug::LogWarning(fmt::format(
          "Preferences: {} cannot be written ({}); its values are read and changes are kept in memory for this run",
          file.string(), existing.reason));
      result_.status = OpenStatus::ReadOnly;
      return result_;
    }
    if (!read.damaged) {
      const std::string why =
          read.reason == existing.reason ? existing.reason : existing.reason + "; reading it: " + read.reason;
      Debug::LogError(fmt::format(
          "Preferences: cannot open {} ({}); keeping preferences in memory only this run, the file is left as it is",
          file.string(), why));
      return result_;
    }
    existing = std::move(read);
  }

  fs::path target;
  std::string moveError;
  if (!SetAside(file, target, moveError)) {
    Debug::LogError(fmt::format(
        "Preferences: {} is unusable ({}) and cannot be set aside ({}); keeping preferences in memory only",
        file.string(), existing.reason, moveError));
    return result_;
  }
  result_.setAsidePath = target;
  result_.schemaVersion = 0;
  Attempt fresh = CreateFresh(file);
  if (!fresh.ok) {
    Debug::LogError(fmt::format(
        "Preferences: {} is unusable ({}); set aside as {}, but a fresh file cannot be created ({}); keeping "
        "preferences in memory only",
        file.string(), existing.reason, target.string(), fresh.reason));
    return result_;
  }
  Debug::LogError(fmt::format("Preferences: {} is unusable ({}); set aside as {} and starting with empty preferences",
                              file.string(), existing.reason, target.string()));
  result_.status = OpenStatus::Recovered;
  return result_;
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::Inspect(sqlite3* db, Schema& schema) {
  auto fail = [&](bool damaged, std::string reason) { return Attempt{false, damaged, std::move(reason)}; };
  auto failWithDbError = [&] { return fail(IsDamage(sqlite3_errcode(db)), sqlite3_errmsg(db)); };

  {
    Statement check = PrepareStatement(db, "PRAGMA integrity_check");
    if (!check) return failWithDbError();
    if (sqlite3_step(check.get()) != SQLITE_ROW) return failWithDbError();
    std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return fail(true, "integrity check failed: " + verdict);
  }
  {
    Statement version = PrepareStatement(db, "PRAGMA user_version");
    if (!version || sqlite3_step(version.get()) != SQLITE_ROW) return failWithDbError();
    schema.version = sqlite3_column_int(version.get(), 0);
    schema.newer = schema.version > kSchemaVersion;
    result_.schemaVersion = schema.version;
  }
  Statement tables = PrepareStatement(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
  if (!tables || sqlite3_step(tables.get()) != SQLITE_ROW) return failWithDbError();
  // A database with no tables at all (an empty file, say) is simply a store not yet written.
  schema.empty = sqlite3_column_int(tables.get(), 0) == 0;
  if (schema.empty) return Attempt{true, false, {}};

  Statement info = PrepareStatement(db, "PRAGMA table_info(prefs)");
  if (!info) return failWithDbError();
  // Each column as "name TYPE [PRIMARY KEY]", to compare with the one schema we write.
  std::vector<std::string> columns;
  std::vector<std::string> names;
  int rc;
  while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
    std::string name = Lower(ColumnText(info.get(), 1));
    std::string column = name;
    const std::string type = ColumnText(info.get(), 2);
    if (!type.empty()) column += " " + type;
    if (sqlite3_column_int(info.get(), 5) != 0) column += " PRIMARY KEY";
    columns.push_back(Lower(std::move(column)));
    names.push_back(std::move(name));
  }
  if (rc != SQLITE_DONE) return failWithDbError();
  if (schema.newer) {
    // A newer version may add columns and kinds; it only has to keep the three this one reads.
    for (std::string_view needed : {"key", "type", "value"}) {
      if (std::find(names.begin(), names.end(), needed) == names.end()) {
        return fail(false, fmt::format("written by a newer version (schema {}) without the column \"{}\" this "
                                       "version reads",
                                       schema.version, needed));
      }
    }
    return Attempt{true, false, {}};
  }
  if (columns.empty()) return fail(true, "wrong schema: no table prefs");
  const std::vector<std::string> expected = {"key text primary key", "type integer", "value"};
  if (columns != expected) {
    return fail(true, fmt::format("wrong schema: table prefs is ({}), not ({})", fmt::join(columns, ", "),
                                  fmt::join(expected, ", ")));
  }
  return Attempt{true, false, {}};
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::OpenExisting(const fs::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, vfs_.empty() ? nullptr : vfs_.c_str());
  if (rc != SQLITE_OK) {
    Attempt a{false, IsDamage(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close_v2(db);
    return a;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close_v2(db);
    return Attempt{false, false, "the file is read-only"};
  }
  Schema schema;
  Attempt inspected = Inspect(db, schema);
  if (!inspected.ok) {
    sqlite3_close_v2(db);
    return inspected;
  }
  return Prepare(db, file, schema);
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::ReadOnly(const fs::path& file) {
  Attempt read = ReadOnlyWith(file, false);
  if (read.ok || read.damaged) return read;
  // A WAL file needs its index (prefs.sqlite-shm) even to be read; where none can be made (a
  // read-only folder, a full disk), the file is read as it is, without taking locks.
  Attempt still = ReadOnlyWith(file, true);
  if (!still.ok && still.reason != read.reason) still.reason = read.reason + "; " + still.reason;
  return still;
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::ReadOnlyWith(const fs::path& file, bool immutable) {
  sqlite3* db = nullptr;
  const std::string uri = Uri(file, immutable ? "immutable=1" : "mode=ro");
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           vfs_.empty() ? nullptr : vfs_.c_str());
  auto finish = [&](Attempt a) {
    sqlite3_close_v2(db);
    return a;
  };
  if (rc != SQLITE_OK) return finish(Attempt{false, IsDamage(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)});
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  Schema schema;
  Attempt inspected = Inspect(db, schema);
  if (!inspected.ok) return finish(inspected);
  engine::MemoryPreferenceStore loaded;
  int unknownKinds = 0;
  if (!schema.empty && !LoadRows(db, file, schema.newer, loaded, unknownKinds)) {
    return finish(Attempt{false, IsDamage(sqlite3_errcode(db)), sqlite3_errmsg(db)});
  }
  values_ = std::move(loaded);
  return finish(Attempt{true, false, {}});
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::CreateFresh(const fs::path& file) {
  std::string error;
  if (!CreatePrivateFile(file, error)) return Attempt{false, false, error};
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, vfs_.empty() ? nullptr : vfs_.c_str());
  if (rc != SQLITE_OK) {
    Attempt a{false, false, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close_v2(db);
    return a;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  Schema schema;
  schema.empty = true;
  return Prepare(db, file, schema);
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::Prepare(sqlite3* db, const fs::path& file,
                                                              const Schema& schema) {
  auto fail = [&] {
    Attempt a{false, IsDamage(sqlite3_errcode(db)), sqlite3_errmsg(db)};
    sqlite3_close_v2(db);
    return a;
  };

  {
    Statement wal = PrepareStatement(db, "PRAGMA journal_mode = WAL");
    if (!wal || sqlite3_step(wal.get()) != SQLITE_ROW) return fail();
    const std::string mode = Lower(ColumnText(wal.get(), 0));
    if (mode != "wal") {
      Debug::LogWarning(fmt::format("Preferences: {} cannot use WAL journaling; using \"{}\"", file.string(), mode));
    }
  }
  // FULL: a committed write survives a power cut too, not just an app crash.
  if (sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  if (sqlite3_exec(db,
                   "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail();
  }
  // A file of this version's schema (or of the first one, which had no number) gets this number;
  // a newer file keeps its own.
  if (schema.version < kSchemaVersion) {
    const std::string stamp = fmt::format("PRAGMA user_version = {}", kSchemaVersion);
    if (sqlite3_exec(db, stamp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  }

  // An upsert, not a replace: a newer version's extra columns keep their values.
  Statement set = PrepareStatement(db,
                                   "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO "
                                   "UPDATE SET type = excluded.type, value = excluded.value");
  Statement del = PrepareStatement(db, "DELETE FROM prefs WHERE key = ?1");
  Statement delAll = PrepareStatement(db, "DELETE FROM prefs");
  if (!set || !del || !delAll) return fail();

  engine::MemoryPreferenceStore loaded;
  int unknownKinds = 0;
  if (!LoadRows(db, file, schema.newer, loaded, unknownKinds)) return fail();
  if (schema.newer) {
    Debug::Log(fmt::format(
        "Preferences: {} comes from a newer version of the app (schema {}, this one writes {}); reading what this "
        "version knows and keeping the rest as it is (values of kinds it does not know: {})",
        file.string(), schema.version, kSchemaVersion, unknownKinds));
  }

  db_ = db;
  set_ = set.release();
  delete_ = del.release();
  deleteAll_ = delAll.release();
  values_ = std::move(loaded);
  result_.schemaVersion = std::max(schema.version, kSchemaVersion);
  return Attempt{true, false, {}};
}

bool SqlitePreferenceStore::SetAside(const fs::path& file, fs::path& target, std::string& error) {
  for (int n = 1; n < 100000; ++n) {
    fs::path candidate = WithSuffix(file, fmt::format(".corrupt-{}", n));
    if (Exists(candidate) || Exists(WithSuffix(candidate, "-wal")) || Exists(WithSuffix(candidate, "-shm"))) continue;
    int err = RenameNoReplace(file, candidate);
    if (err == EEXIST) continue;
    if (err != 0) {
      error = std::strerror(err);
      return false;
    }
    target = candidate;
    // A journal left beside the fresh file would be replayed into it: it goes with its file.
    for (std::string_view suffix : {"-wal", "-shm", "-journal"}) {
      const fs::path side = WithSuffix(file, suffix);
      if (!Exists(side)) continue;
      err = RenameNoReplace(side, WithSuffix(candidate, suffix));
      if (err != 0) {
        error = fmt::format("moved to {}, but {} stays: {}", candidate.string(), side.string(), std::strerror(err));
        return false;
      }
    }
    return true;
  }
  error = "every name for it is taken";
  return false;
}

void SqlitePreferenceStore::Commit(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    const std::string change = key.empty() ? std::string(what) : fmt::format("{} \"{}\"", what, key);
    Debug::LogError(fmt::format("Preferences: cannot {} in {} ({}); the change holds for this run only", change,
                                result_.file.string(), sqlite3_errmsg(db_)));
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return values_.GetString(key, defaultValue);
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return values_.GetInt(key, defaultValue);
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return values_.GetFloat(key, defaultValue);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.SetString(key, value);
  if (!db_) return;
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(set_, 2, static_cast<int>(PreferenceType::String));
  sqlite3_bind_text(set_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  Commit(set_, "save", key);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  values_.SetInt(key, value);
  if (!db_) return;
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(set_, 2, static_cast<int>(PreferenceType::Int));
  sqlite3_bind_int(set_, 3, value);
  Commit(set_, "save", key);
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
  values_.SetFloat(key, value);
  if (!db_) return;
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(set_, 2, static_cast<int>(PreferenceType::Float));
  sqlite3_bind_double(set_, 3, static_cast<double>(value));
  Commit(set_, "save", key);
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return values_.HasKey(key); }

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  values_.DeleteKey(key);
  if (!db_) return;
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  Commit(delete_, "delete", key);
}

void SqlitePreferenceStore::DeleteAll() {
  values_.DeleteAll();
  if (!db_) return;
  Commit(deleteAll_, "delete every key", {});
}

std::vector<engine::PreferenceEntry> SqlitePreferenceStore::Keys() const { return values_.Keys(); }

}  // namespace devices
