#include "devices/system/SqlitePreferenceStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fmt/format.h>

#include <functional>
#include <memory>

#include "engine/core/Debug.h"
#include "tests/devices/system/TempDir.h"
#include "tests/engine/platform/PreferenceStoreContract.h"

namespace {

namespace fs = std::filesystem;
using devices::SqlitePreferenceStore;
using Status = SqlitePreferenceStore::OpenStatus;
using ::testing::HasSubstr;

// Every check of the shared contract runs against a real file, closed and opened again.
struct SqliteStoreEnv {
  SqliteStoreEnv() { Reopen(); }
  engine::IPreferenceStore& store() { return *current; }
  void Reopen() {
    current.reset();
    current = std::make_unique<SqlitePreferenceStore>(dir.path());
    EXPECT_EQ(current->openResult().status, Status::Opened);
  }
  TempDir dir;
  std::unique_ptr<SqlitePreferenceStore> current;
};

using SqliteStoreKinds = ::testing::Types<SqliteStoreEnv>;
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, PreferenceStoreContract, SqliteStoreKinds);

// Runs SQL on a file through a connection of its own, as another process would.
class Connection {
 public:
  explicit Connection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~Connection() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
    sqlite3_free(error);
  }
  // The first column of the first row, as text ("" when there is none).
  std::string Query(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      if (auto* t = sqlite3_column_text(s, 0)) out = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir / "prefs.sqlite"; }

  // The error lines logged so far.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& [type, message] : lines) {
      if (type == engine::LogType::Error) out.push_back(message);
    }
    return out;
  }

  TempDir dir;
  std::vector<std::pair<engine::LogType, std::string>> lines;
  engine::Subscription capture = engine::Debug::OnLogMessage(
      [this](std::string_view message, std::string_view, engine::LogType type) { lines.emplace_back(type, message); });
};

TEST_F(SqlitePreferenceStoreTest, CreatesItsFolderAndFileAndCommitsEveryWriteAtOnce) {
  const fs::path data = dir / "nested/data";
  SqlitePreferenceStore store(data);
  ASSERT_EQ(store.openResult().status, Status::Opened);
  EXPECT_EQ(store.openResult().file, data / "prefs.sqlite");
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));

  // A second connection sees each change while the store is still open: nothing waits in an
  // open transaction.
  Connection other(data / "prefs.sqlite");
  EXPECT_EQ(other.Query("PRAGMA journal_mode"), "wal");
  store.SetInt("count", 5);
  EXPECT_EQ(other.Query("SELECT type || ':' || value FROM prefs WHERE key = 'count'"), "0:5");
  store.SetFloat("volume", 0.5f);
  EXPECT_EQ(other.Query("SELECT type || ':' || value FROM prefs WHERE key = 'volume'"), "1:0.5");
  store.SetString("name", "Doda");
  EXPECT_EQ(other.Query("SELECT type || ':' || value FROM prefs WHERE key = 'name'"), "2:Doda");
  store.DeleteKey("count");
  EXPECT_EQ(other.Query("SELECT count(*) FROM prefs"), "2");
  store.DeleteAll();
  EXPECT_EQ(other.Query("SELECT count(*) FROM prefs"), "0");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SqlitePreferenceStoreTest, AnEmptyFileIsAStoreNotYetWritten) {
  dir.Write("prefs.sqlite", "");
  SqlitePreferenceStore store(dir.path());
  EXPECT_EQ(store.openResult().status, Status::Opened);
  store.SetInt("k", 1);
  EXPECT_EQ(SqlitePreferenceStore(dir.path()).GetInt("k", 0), 1);
  EXPECT_TRUE(Errors().empty());
}

// Bytes of a real store file holding many keys, for cutting short.
std::string ManyKeysFile(const TempDir& scratch) {
  {
    SqlitePreferenceStore store(scratch.path());
    for (int i = 0; i < 300; ++i) store.SetString(fmt::format("key{}", i), std::string(200, 'x'));
  }
  return TempDir::Read(scratch / "prefs.sqlite");
}

std::string DatabaseWith(const TempDir& scratch, const std::string& sql) {
  const fs::path file = scratch / "other.sqlite";
  {
    Connection c(file);
    c.Exec(sql);
  }
  return TempDir::Read(file);
}

TEST_F(SqlitePreferenceStoreTest, AnUnusableFileIsSetAsideAndAFreshStoreIsUsed) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage bytes", [](const TempDir&) { return std::string(5000, '\x5a') + "not a database"; },
       "file is not a database"},
      {"truncated database",
       [](const TempDir& scratch) {
         std::string bytes = ManyKeysFile(scratch);
         return bytes.substr(0, bytes.size() / 2);
       },
       "malformed"},
      {"another table", [](const TempDir& s) { return DatabaseWith(s, "CREATE TABLE settings (name, val)"); },
       "wrong schema: no table prefs"},
      {"prefs with other columns",
       [](const TempDir& s) {
         return DatabaseWith(s, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('a','b')");
       },
       "wrong schema: table prefs is (key text primary key, value text)"},
      {"prefs without a primary key",
       [](const TempDir& s) { return DatabaseWith(s, "CREATE TABLE prefs (key TEXT, type INTEGER, value)"); },
       "wrong schema: table prefs is (key text, type integer, value)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data, scratch;
    const std::string bytes = c.bytes(scratch);
    const fs::path file = data.Write("prefs.sqlite", bytes);
    lines.clear();

    SqlitePreferenceStore store(data.path());
    const auto& result = store.openResult();
    EXPECT_EQ(result.status, Status::Recovered);
    EXPECT_EQ(result.setAsidePath, data / "prefs.sqlite.corrupt-1");
    EXPECT_TRUE(TempDir::Read(result.setAsidePath) == bytes) << "the set-aside copy differs from the file";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr(file.string() + " is unusable"));
    EXPECT_THAT(Errors()[0], HasSubstr(c.reason));
    EXPECT_THAT(Errors()[0], HasSubstr(result.setAsidePath.string()));

    EXPECT_TRUE(store.Keys().empty());
    store.SetString("after", "recovery");
    SqlitePreferenceStore reopened(data.path());
    EXPECT_EQ(reopened.openResult().status, Status::Opened);
    EXPECT_EQ(reopened.GetString("after", ""), "recovery");
  }
}

TEST_F(SqlitePreferenceStoreTest, AJournalBesideAnUnusableFileStaysWithItsData) {
  // A damaged file with a write-ahead journal beside it that still holds rows (a copy taken
  // while its database was open). Nothing of it may leak into the fresh file, and none of it
  // may be lost.
  TempDir scratch;
  {
    Connection writer(scratch / "other.sqlite");
    writer.Exec("PRAGMA journal_mode = WAL; CREATE TABLE settings (name, val); INSERT INTO settings VALUES ('a', 1)");
    fs::copy_file(scratch / "other.sqlite-wal", dir / "prefs.sqlite-wal");
  }
  dir.Write("prefs.sqlite", std::string(4096, '\x01'));

  SqlitePreferenceStore store(dir.path());
  ASSERT_EQ(store.openResult().status, Status::Recovered);
  store.SetInt("fresh", 1);

  Connection fresh(File());
  EXPECT_EQ(fresh.Query("SELECT count(*) FROM sqlite_master WHERE name = 'settings'"), "0");
  EXPECT_EQ(fresh.Query("SELECT value FROM prefs WHERE key = 'fresh'"), "1");
  Connection old(store.openResult().setAsidePath);
  EXPECT_EQ(old.Query("SELECT val FROM settings WHERE name = 'a'"), "1");
}

TEST_F(SqlitePreferenceStoreTest, ASetAsideFileNeverReplacesAnEarlierOne) {
  dir.Write("prefs.sqlite.corrupt-1", "first");
  dir.Write("prefs.sqlite.corrupt-2-wal", "journal of a second");
  dir.Write("prefs.sqlite", "garbage one, long enough to be read as a header.....................................");
  EXPECT_EQ(SqlitePreferenceStore(dir.path()).openResult().setAsidePath, dir / "prefs.sqlite.corrupt-3");

  dir.Write("prefs.sqlite", "garbage two, long enough to be read as a header.....................................");
  EXPECT_EQ(SqlitePreferenceStore(dir.path()).openResult().setAsidePath, dir / "prefs.sqlite.corrupt-4");

  EXPECT_EQ(TempDir::Read(dir / "prefs.sqlite.corrupt-1"), "first");
  EXPECT_EQ(TempDir::Read(dir / "prefs.sqlite.corrupt-2-wal"), "journal of a second");
  EXPECT_THAT(TempDir::Read(dir / "prefs.sqlite.corrupt-3"), HasSubstr("garbage one"));
  EXPECT_THAT(TempDir::Read(dir / "prefs.sqlite.corrupt-4"), HasSubstr("garbage two"));
}

TEST_F(SqlitePreferenceStoreTest, WithNoWritableFolderValuesLiveInMemory) {
  struct Case {
    const char* name;
    std::function<fs::path(const TempDir&)> folder;
  };
  const Case cases[] = {
      {"a file where the folder should be", [](const TempDir& d) { return d.Write("file", "x") / "data"; }},
      {"a read-only folder",
       [](const TempDir& d) {
         fs::create_directory(d / "ro");
         ::chmod((d / "ro").c_str(), 0555);
         return d / "ro";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string_view(c.name) == "a read-only folder" && ::geteuid() == 0) {
      std::cout << "skipping the read-only folder case: root writes anywhere\n";
      continue;
    }
    TempDir d;
    const fs::path folder = c.folder(d);
    lines.clear();

    SqlitePreferenceStore store(folder);
    EXPECT_EQ(store.openResult().status, Status::InMemory);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr(folder.string()));
    EXPECT_THAT(Errors()[0], HasSubstr("in memory only"));

    store.SetInt("k", 3);
    store.SetString("s", "t");
    EXPECT_EQ(store.GetInt("k", 0), 3);
    EXPECT_EQ(store.GetString("s", ""), "t");
    EXPECT_EQ(Errors().size(), 1u);
  }
}

TEST_F(SqlitePreferenceStoreTest, StoredRowsThatDoNotFitTheirTypeAreSkippedButKept) {
  {
    SqlitePreferenceStore store(dir.path());
    store.SetInt("good", 1);
  }
  {
    Connection c(File());
    c.Exec("INSERT INTO prefs VALUES ('int as text', 0, 'seven'), ('huge int', 0, 9000000000),"
           " ('unknown type', 7, 1), ('text as blob', 2, x'00ff'), ('float as text', 1, 'x')");
  }
  SqlitePreferenceStore store(dir.path());
  EXPECT_EQ(store.openResult().status, Status::Opened);
  ASSERT_EQ(store.Keys().size(), 1u);
  EXPECT_EQ(store.GetInt("good", 0), 1);
  EXPECT_FALSE(store.HasKey("int as text"));
  EXPECT_EQ(store.GetInt("huge int", -1), -1);

  int warnings = 0;
  for (const auto& [type, message] : lines) {
    if (type == engine::LogType::Warning && message.find("does not fit its type") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 5);
  EXPECT_EQ(Connection(File()).Query("SELECT count(*) FROM prefs"), "6");
}

}  // namespace
