#include "devices/system/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>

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

// Failures that say nothing about the file itself: it must not be set aside for them.
bool IsTransient(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT: return true;
    default: return false;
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

// Renames from to to, failing with EEXIST rather than replacing an existing to.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace: the caller has checked that to is free.
  if (Exists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Reads every stored row into loaded. Rows whose value does not fit their type are skipped with a
// warning (and left in the file). False when the rows cannot be read.
bool LoadRows(sqlite3* db, const fs::path& file, engine::MemoryPreferenceStore& loaded) {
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
    bool fits = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
    switch (fits ? sqlite3_column_int64(s, 1) : -1) {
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
      default: fits = false;
    }
    if (!fits) {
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
  bool unusable = false;
  std::string reason;
};

SqlitePreferenceStore::SqlitePreferenceStore() = default;

SqlitePreferenceStore::SqlitePreferenceStore(const fs::path& dataDir) { Open(dataDir); }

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

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Debug::LogError(fmt::format("Preferences: cannot create the folder {} ({}); keeping preferences in memory only",
                                dataDir.string(), ec.message()));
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

  Attempt existing = OpenExisting(file);
  if (existing.ok) {
    result_.status = OpenStatus::Opened;
    return result_;
  }
  if (!existing.unusable) {
    Debug::LogError(fmt::format("Preferences: cannot open {} ({}); keeping preferences in memory only this run",
                                file.string(), existing.reason));
    return result_;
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

SqlitePreferenceStore::Attempt SqlitePreferenceStore::OpenExisting(const fs::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    Attempt a{false, !IsTransient(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close_v2(db);
    return a;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  auto fail = [&](bool unusable, std::string reason) {
    sqlite3_close_v2(db);
    return Attempt{false, unusable, std::move(reason)};
  };
  auto failWithDbError = [&] { return fail(!IsTransient(sqlite3_errcode(db)), sqlite3_errmsg(db)); };

  const bool readOnly = sqlite3_db_readonly(db, "main") == 1;

  {
    Statement check = PrepareStatement(db, "PRAGMA integrity_check");
    if (!check) return failWithDbError();
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failWithDbError();
    std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return fail(true, "integrity check failed: " + verdict);
  }

  bool empty = false;
  {
    Statement tables = PrepareStatement(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    if (!tables || sqlite3_step(tables.get()) != SQLITE_ROW) return failWithDbError();
    empty = sqlite3_column_int(tables.get(), 0) == 0;
    // A database with no tables at all (an empty file, say) is simply a store not yet written.
    if (!empty) {
      Statement info = PrepareStatement(db, "PRAGMA table_info(prefs)");
      if (!info) return failWithDbError();
      // Each column as "name TYPE [PRIMARY KEY]", to compare with the one schema we write.
      std::vector<std::string> columns;
      while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        std::string column = ColumnText(info.get(), 1);
        const std::string type = ColumnText(info.get(), 2);
        if (!type.empty()) column += " " + type;
        if (sqlite3_column_int(info.get(), 5) != 0) column += " PRIMARY KEY";
        columns.push_back(Lower(std::move(column)));
      }
      if (rc != SQLITE_DONE) return failWithDbError();
      if (columns.empty()) return fail(true, "wrong schema: no table prefs");
      const std::vector<std::string> expected = {"key text primary key", "type integer", "value"};
      if (columns != expected) {
        return fail(true, fmt::format("wrong schema: table prefs is ({}), not ({})", fmt::join(columns, ", "),
                                      fmt::join(expected, ", ")));
      }
    }
  }
  if (readOnly) {
    // Nothing is wrong with the file, we just may not change it: keep its values for this run.
    engine::MemoryPreferenceStore loaded;
    if (!empty && !LoadRows(db, file, loaded)) return failWithDbError();
    values_ = std::move(loaded);
    return fail(false, "the file is read-only");
  }
  return Prepare(db, file);
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::CreateFresh(const fs::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    Attempt a{false, false, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close_v2(db);
    return a;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return Prepare(db, file);
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::Prepare(sqlite3* db, const fs::path& file) {
  auto fail = [&] {
    Attempt a{false, !IsTransient(sqlite3_errcode(db)), sqlite3_errmsg(db)};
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

  Statement set = PrepareStatement(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
  Statement del = PrepareStatement(db, "DELETE FROM prefs WHERE key = ?1");
  Statement delAll = PrepareStatement(db, "DELETE FROM prefs");
  if (!set || !del || !delAll) return fail();

  engine::MemoryPreferenceStore loaded;
  if (!LoadRows(db, file, loaded)) return fail();

  db_ = db;
  set_ = set.release();
  delete_ = del.release();
  deleteAll_ = delAll.release();
  values_ = std::move(loaded);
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
