/*
 * Exercises the SQLite preference store on real files, from normal use to damaged, unwritable and
 * newer-version databases. The shared store contract runs first through an environment that can
 * reopen its file; the other tests prepare a file, open the store on it and check the open status,
 * the logged lines and what is left on disk. Separate SQLite connections prepare or inspect files
 * independently of the store. Faults that permissions cannot produce for every user come from
 * FaultVfs, whose setting is shared by the whole process and has to be reset after use.
 */
#include "devices/system/SqlitePreferenceStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/Debug.h"
#include "tests/devices/system/FaultVfs.h"
#include "tests/devices/system/TempDir.h"
#include "tests/engine/platform/PreferenceStoreContract.h"

namespace {

namespace fs = std::filesystem;
using devices::SqlitePreferenceStore;
using OpenStatus = SqlitePreferenceStore::OpenStatus;
using ::testing::HasSubstr;

// Every check of the shared contract runs against a real file, closed and opened again.
struct SqliteStoreEnv {
  SqliteStoreEnv() { Reopen(); }
  engine::IPreferenceStore& store() { return *current; }
  void Reopen() {
    // The old store must close before the new one opens. Without this line the assignment would
    // build the new store while the old one still held the file.
    current.reset();
    current = std::make_unique<SqlitePreferenceStore>(dir.path());
    EXPECT_EQ(current->openResult().status, OpenStatus::Opened);
  }
  // Declared before current, so the store is closed before its folder goes away.
  TempDir dir;
  std::unique_ptr<SqlitePreferenceStore> current;
};

using SqliteStoreKinds = ::testing::Types<SqliteStoreEnv>;
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, PreferenceStoreContract, SqliteStoreKinds);

// Runs SQL on a file through a connection of its own, as another process would.
class Connection {
 public:
  // Creates the file when it is missing, which the tests that build foreign databases rely on. The
  // result is not checked here; a failed open shows up in the first Exec.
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
    // A statement that fails to prepare also leaves the text empty, so "" can mean an SQL error as
    // well as no row or a NULL. Tests therefore compare with a non-empty text.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      if (auto* t = sqlite3_column_text(s, 0)) out = reinterpret_cast<const char*>(t);
    }
    // The column text belongs to the statement, so it has to be copied into out before this call.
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
  // Must stay below lines, since its handler writes there and members are destroyed in reverse
  // order.
  engine::Subscription capture = engine::Debug::OnLogMessage(
      [this](std::string_view message, std::string_view, engine::LogType type) { lines.emplace_back(type, message); });
};

TEST_F(SqlitePreferenceStoreTest, CreatesItsFolderAndFileAndCommitsEveryWriteAtOnce) {
  // Two levels are missing here, so the store has to create the parent folder as well.
  const fs::path data = dir / "nested/data";
  SqlitePreferenceStore store(data);
  ASSERT_EQ(store.openResult().status, OpenStatus::Opened);
  EXPECT_EQ(store.openResult().file, data / "prefs.sqlite");
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));

  // A second connection sees each change while the store is still open: nothing waits in an
  // open transaction.
  Connection other(data / "prefs.sqlite");
  EXPECT_EQ(other.Query("PRAGMA journal_mode"), "wal");
  store.SetInt("count", 5);
  // The number before the colon is the stored type: 0 for an int, 1 for a float and 2 for a
  // string.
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
  // A file of zero bytes is no damage: it must open normally and not be set aside.
  dir.Write("prefs.sqlite", "");
  SqlitePreferenceStore store(dir.path());
  EXPECT_EQ(store.openResult().status, OpenStatus::Opened);
  store.SetInt("k", 1);
  // The temporary store reads the file while the first one is still open, so the value can only
  // have come from disk.
  EXPECT_EQ(SqlitePreferenceStore(dir.path()).GetInt("k", 0), 1);
  EXPECT_TRUE(Errors().empty());
}

// Bytes of a real store file holding many keys, for cutting short.
std::string ManyKeysFile(const TempDir& scratch) {
  {
    // The inner block closes the store before the file is read. Until then rows may sit only in
    // the -wal file, and the bytes returned would lack them. The values alone come to 300 * 200 =
    // 60000 bytes, enough to spread over many pages, so that half the file is missing real data.
    SqlitePreferenceStore store(scratch.path());
    for (int i = 0; i < 300; ++i) store.SetString(fmt::format("key{}", i), std::string(200, 'x'));
  }
  return TempDir::Read(scratch / "prefs.sqlite");
}

// Builds a database with the given SQL and returns its bytes. As above, the connection is closed
// before the file is read.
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
  // The first two files are damaged; the other three are valid databases with the wrong tables.
  // All carry no schema version, so none can pass for a newer version's file. The schema reasons
  // quote the table's columns in lower case, so a changed message format shows up here.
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
    // The source database is built in scratch, so its side files never lie beside the file under
    // test.
    TempDir data, scratch;
    const std::string bytes = c.bytes(scratch);
    const fs::path file = data.Write("prefs.sqlite", bytes);
    lines.clear();

    SqlitePreferenceStore store(data.path());
    const auto& result = store.openResult();
    EXPECT_EQ(result.status, OpenStatus::Recovered);
    EXPECT_EQ(result.setAsidePath, data / "prefs.sqlite.corrupt-1");
    // Compared inside EXPECT_TRUE so that a failure does not print the whole binary content.
    EXPECT_TRUE(TempDir::Read(result.setAsidePath) == bytes) << "the set-aside copy differs from the file";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr(file.string() + " is unusable"));
    EXPECT_THAT(Errors()[0], HasSubstr(c.reason));
    EXPECT_THAT(Errors()[0], HasSubstr(result.setAsidePath.string()));

    EXPECT_TRUE(store.Keys().empty());
    store.SetString("after", "recovery");
    // Opening the same folder again must find a normal store: recovery happens once and does not
    // repeat at each start.
    SqlitePreferenceStore reopened(data.path());
    EXPECT_EQ(reopened.openResult().status, OpenStatus::Opened);
    EXPECT_EQ(reopened.GetString("after", ""), "recovery");
  }
}

TEST_F(SqlitePreferenceStoreTest, AJournalBesideAnUnusableFileStaysWithItsData) {
  // A damaged file with a write-ahead journal beside it that still holds rows (a copy taken
  // while its database was open). Nothing of it may leak into the fresh file, and none of it
  // may be lost.
  TempDir scratch;
  {
    // The writer has to stay open during the copy, because closing the last connection moves the
    // journal's rows into the database and deletes the -wal file.
    Connection writer(scratch / "other.sqlite");
    writer.Exec("PRAGMA journal_mode = WAL; CREATE TABLE settings (name, val); INSERT INTO settings VALUES ('a', 1)");
    fs::copy_file(scratch / "other.sqlite-wal", dir / "prefs.sqlite-wal");
  }
  dir.Write("prefs.sqlite", std::string(4096, '\x01'));

  SqlitePreferenceStore store(dir.path());
  ASSERT_EQ(store.openResult().status, OpenStatus::Recovered);
  store.SetInt("fresh", 1);

  Connection fresh(File());
  // If the old journal had stayed under the fresh file's name, SQLite could have replayed it and
  // brought the settings table in.
  EXPECT_EQ(fresh.Query("SELECT count(*) FROM sqlite_master WHERE name = 'settings'"), "0");
  EXPECT_EQ(fresh.Query("SELECT value FROM prefs WHERE key = 'fresh'"), "1");
  // SQLite finds a journal by the database's name plus "-wal", so this row is readable only if the
  // journal was renamed along with the damaged file.
  Connection old(store.openResult().setAsidePath);
  EXPECT_EQ(old.Query("SELECT val FROM settings WHERE name = 'a'"), "1");
}

TEST_F(SqlitePreferenceStoreTest, ASetAsideFileNeverReplacesAnEarlierOne) {
  dir.Write("prefs.sqlite.corrupt-1", "first");
  dir.Write("prefs.sqlite.corrupt-2-wal", "journal of a second");
  dir.Write("prefs.sqlite", "garbage one, long enough to be read as a header.....................................");
  // Number 1 is taken by a file and number 2 by a journal alone, so the first free number is 3. A
  // number counts as taken when any of its files exists, or the new database would be paired with
  // a stranger's journal.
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
  // In the first case the parent is a plain file, so creating the folder fails for root too. The
  // second depends on permission bits.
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
    // Permission bits do not stop root, so the store would open normally and the InMemory check
    // would fail.
    if (std::string_view(c.name) == "a read-only folder" && ::geteuid() == 0) {
      std::cout << "skipping the read-only folder case: root writes anywhere\n";
      continue;
    }
    TempDir d;
    const fs::path folder = c.folder(d);
    lines.clear();

    SqlitePreferenceStore store(folder);
    EXPECT_EQ(store.openResult().status, OpenStatus::InMemory);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr(folder.string()));
    EXPECT_THAT(Errors()[0], HasSubstr("in memory only"));

    store.SetInt("k", 3);
    store.SetString("s", "t");
    EXPECT_EQ(store.GetInt("k", 0), 3);
    EXPECT_EQ(store.GetString("s", ""), "t");
    // Still the one error from opening: later changes must work without logging again.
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
    // Each row breaks its type in its own way: text for an int, 9000000000 beyond the 32-bit limit
    // of 2147483647, an unknown type number, a blob for a string and text for a float.
    c.Exec("INSERT INTO prefs VALUES ('int as text', 0, 'seven'), ('huge int', 0, 9000000000),"
           " ('unknown type', 7, 1), ('text as blob', 2, x'00ff'), ('float as text', 1, 'x')");
  }
  SqlitePreferenceStore store(dir.path());
  EXPECT_EQ(store.openResult().status, OpenStatus::Opened);
  ASSERT_EQ(store.Keys().size(), 1u);
  EXPECT_EQ(store.GetInt("good", 0), 1);
  EXPECT_FALSE(store.HasKey("int as text"));
  EXPECT_EQ(store.GetInt("huge int", -1), -1);

  int warnings = 0;
  for (const auto& [type, message] : lines) {
    if (type == engine::LogType::Warning && message.find("does not fit its type") != std::string::npos) ++warnings;
  }
  // One warning for each of the five bad rows. The file still holds six rows with the good one, so
  // skipping a row must not delete it.
  EXPECT_EQ(warnings, 5);
  EXPECT_EQ(Connection(File()).Query("SELECT count(*) FROM prefs"), "6");
}

// The lines logged so far of one type.
std::vector<std::string> LinesOf(const std::vector<std::pair<engine::LogType, std::string>>& lines, engine::LogType type) {
  std::vector<std::string> out;
  for (const auto& [t, message] : lines) {
    if (t == type) out.push_back(message);
  }
  return out;
}

// The names in a folder, sorted.
std::vector<std::string> Listing(const fs::path& dir) {
  // Directory iteration has no fixed order, so the names are sorted before two listings are
  // compared.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The values a user has after a few runs: language, birthday, paired toy.
void StoreUsersValues(const fs::path& dir) {
  // The store is local, so it is closed on return and callers can take the file's bytes and the
  // folder's listing straight away.
  SqlitePreferenceStore store(dir);
  store.SetString("Language", "GER");
  store.SetString("APP_DATA_BDAY", "3/14/2012 12:00:00 AM");
  store.SetString("PreferredDeviceId", "D0:0D:A0:00:00:01");
  store.SetFloat("volumeMusic", 0.5f);
}

class FaultyDiskTest : public SqlitePreferenceStoreTest {
 protected:
  // The fault is static state, so a test that stops early at a failed ASSERT would otherwise leave
  // it on for the tests after it.
  ~FaultyDiskTest() override { FaultVfs::Set(FaultVfs::Fault::None); }
};

// The folder cannot be written (simulated through the VFS, as root writes into a chmod'ed folder
// anyway) or the disk is full: the intact file is read, changes live in memory with one warning,
// nothing is set aside and nothing of the file changes.
TEST_F(FaultyDiskTest, AnIntactFileThatCannotBeWrittenIsReadAndChangesStayInMemory) {
  for (FaultVfs::Fault fault : {FaultVfs::Fault::ReadOnlyFolder, FaultVfs::Fault::DiskFull}) {
    SCOPED_TRACE(fault == FaultVfs::Fault::DiskFull ? "full disk" : "read-only folder");
    TempDir data;
    // Written through the default VFS before the fault is set, so the file starts out complete.
    StoreUsersValues(data.path());
    const std::string bytes = TempDir::Read(data / "prefs.sqlite");
    const auto before = Listing(data.path());
    lines.clear();

    // Set also registers the VFS, so it has to run before a store is opened with that name.
    FaultVfs::Set(fault);
    {
      // The block ends before the fault is lifted, so closing the store also happens on the faulty
      // disk and cannot write the changes late.
      SqlitePreferenceStore store(data.path(), FaultVfs::kName);
      EXPECT_EQ(store.openResult().status, OpenStatus::ReadOnly);
      EXPECT_EQ(store.GetString("Language", ""), "GER");
      EXPECT_EQ(store.GetString("APP_DATA_BDAY", ""), "3/14/2012 12:00:00 AM");
      EXPECT_EQ(store.GetString("PreferredDeviceId", ""), "D0:0D:A0:00:00:01");
      EXPECT_EQ(store.GetFloat("volumeMusic", 1), 0.5f);
      EXPECT_TRUE(store.openResult().setAsidePath.empty());
      store.SetString("Language", "English");
      store.SetInt("mute", 1);
      EXPECT_EQ(store.GetString("Language", ""), "English");
      EXPECT_EQ(store.GetInt("mute", 0), 1);
    }
    FaultVfs::Set(FaultVfs::Fault::None);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    const auto warnings = LinesOf(lines, engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u) << "one warning, not one per change";
    EXPECT_THAT(warnings[0], HasSubstr((data / "prefs.sqlite").string() + " cannot be written"));
    EXPECT_THAT(warnings[0], HasSubstr("changes are kept in memory for this run"));
    EXPECT_EQ(Listing(data.path()), before) << "nothing set aside, nothing left behind";
    EXPECT_TRUE(TempDir::Read(data / "prefs.sqlite") == bytes) << "the file changed";

    // With the disk working again the next run sees the stored values and none of the changes made
    // in memory.
    SqlitePreferenceStore next(data.path());
    EXPECT_EQ(next.openResult().status, OpenStatus::Opened);
    EXPECT_EQ(next.GetString("Language", ""), "GER");
    EXPECT_FALSE(next.HasKey("mute"));
  }
}

TEST_F(FaultyDiskTest, AFileThatCannotBeReadAtStartIsLeftForTheNextStart) {
  StoreUsersValues(dir.path());
  const std::string bytes = TempDir::Read(File());
  FaultVfs::Set(FaultVfs::Fault::ReadError);
  {
    SqlitePreferenceStore store(dir.path(), FaultVfs::kName);
    // InMemory and not Recovered: a read error tells nothing about the content, so an intact file
    // must not be set aside because of it.
    EXPECT_EQ(store.openResult().status, OpenStatus::InMemory);
    store.SetString("Language", "English");
    EXPECT_EQ(store.GetString("Language", ""), "English");
  }
  FaultVfs::Set(FaultVfs::Fault::None);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], HasSubstr("the file is left as it is"));
  // Neither a set-aside copy nor a -wal or -shm file may remain.
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"prefs.sqlite"}));
  EXPECT_TRUE(TempDir::Read(File()) == bytes);

  SqlitePreferenceStore next(dir.path());
  EXPECT_EQ(next.openResult().status, OpenStatus::Opened);
  EXPECT_EQ(next.GetString("PreferredDeviceId", ""), "D0:0D:A0:00:00:01");
}

TEST_F(SqlitePreferenceStoreTest, AFileFromANewerVersionIsReadAndWhatItAddsIsKept) {
  {
    Connection newer(File());
    // Schema 3 adds a column, a value type and a table, and keeps the three columns this store
    // uses. That is enough for it to be opened for reading and writing.
    newer.Exec("PRAGMA journal_mode = WAL; PRAGMA user_version = 3;"
               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, synced INTEGER);"
               "INSERT INTO prefs VALUES ('Language', 2, 'GER', 1), ('PreferredDeviceId', 2, 'D0:0D:A0:00:00:01', 0),"
               " ('theme', 5, x'0102', 1);"
               "CREATE TABLE history (at, what)");
  }
  {
    SqlitePreferenceStore store(dir.path());
    EXPECT_EQ(store.openResult().status, OpenStatus::Opened);
    // Reports the number found in the file, not the store's own kSchemaVersion.
    EXPECT_EQ(store.openResult().schemaVersion, 3);
    EXPECT_TRUE(store.openResult().setAsidePath.empty());
    EXPECT_EQ(store.GetString("Language", ""), "GER");
    EXPECT_EQ(store.GetString("PreferredDeviceId", ""), "D0:0D:A0:00:00:01");
    EXPECT_FALSE(store.HasKey("theme")) << "a kind this version does not know is ignored";
    store.SetString("Language", "English");
    store.SetInt("mute", 1);
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_TRUE(LinesOf(lines, engine::LogType::Warning).empty());
  Connection after(File());
  EXPECT_EQ(after.Query("PRAGMA user_version"), "3") << "the newer number stays";
  // The change must update the existing row. Replacing the whole row would set synced to NULL, the
  // concatenation would be NULL as well, and Query would return "".
  EXPECT_EQ(after.Query("SELECT value || ':' || synced FROM prefs WHERE key = 'Language'"), "English:1")
      << "a change keeps the newer version's own columns";
  EXPECT_EQ(after.Query("SELECT hex(value) FROM prefs WHERE key = 'theme'"), "0102");
  EXPECT_EQ(after.Query("SELECT count(*) FROM sqlite_master WHERE name = 'history'"), "1");
}

TEST_F(SqlitePreferenceStoreTest, ANewerFileThisVersionCannotReadIsNeverSetAside) {
  {
    Connection newer(File());
    // The version number decides the outcome here. A table without the expected columns is set
    // aside when the file carries no version, but under a higher number it is taken as good data
    // that this store cannot read.
    newer.Exec("PRAGMA user_version = 4; CREATE TABLE prefs (name TEXT PRIMARY KEY, payload BLOB);"
               "INSERT INTO prefs VALUES ('Language', x'00')");
  }
  const std::string bytes = TempDir::Read(File());
  SqlitePreferenceStore store(dir.path());
  EXPECT_EQ(store.openResult().status, OpenStatus::InMemory);
  EXPECT_TRUE(store.openResult().setAsidePath.empty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], HasSubstr("written by a newer version (schema 4) without the column \"key\""));
  // The change goes to memory, so the byte comparison below also proves that nothing is written
  // after opening.
  store.SetString("Language", "English");
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"prefs.sqlite"}));
  EXPECT_TRUE(TempDir::Read(File()) == bytes);
}

TEST_F(SqlitePreferenceStoreTest, TheSchemaVersionIsStampedOnNewAndFirstVersionFiles) {
  {
    SqlitePreferenceStore fresh(dir.path());
    EXPECT_EQ(fresh.openResult().schemaVersion, SqlitePreferenceStore::kSchemaVersion);
  }
  EXPECT_EQ(Connection(File()).Query("PRAGMA user_version"), "1");

  TempDir old;
  {
    // This connection never sets user_version, so the file carries SQLite's default of 0. The
    // store must take that as the first version, keep the row and stamp the file with 1.
    Connection first(old / "prefs.sqlite");
    first.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
               "INSERT INTO prefs VALUES ('Language', 2, 'GER')");
  }
  {
    SqlitePreferenceStore store(old.path());
    EXPECT_EQ(store.openResult().status, OpenStatus::Opened);
    EXPECT_EQ(store.GetString("Language", ""), "GER");
  }
  EXPECT_EQ(Connection(old / "prefs.sqlite").Query("PRAGMA user_version"), "1");
  EXPECT_TRUE(Errors().empty());
}

// The folder holds the birthday and the device's identifier: only its user may read it.
TEST_F(SqlitePreferenceStoreTest, TheDataFolderAndItsFilesArePrivateWhateverTheUmask) {
  // Returns the permission bits alone, since st_mode also holds the file type. If stat fails, the
  // zeroed struct gives 0 and the comparison fails too.
  auto mode = [](const fs::path& p) {
    struct ::stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  };
  // The masks cover both directions. With 0000 nothing is removed, so too wide a creation mode
  // would show. With 0277 a folder made as 0700 would come out as 0500, in which its own user
  // cannot create files, so the modes cannot be left to the umask.
  for (::mode_t mask : {0000, 0022, 0277}) {
    SCOPED_TRACE(fmt::format("umask {:04o}", mask));
    TempDir d;
    // The umask belongs to the whole process, so the old value is kept and put back before the
    // next pass creates its folder.
    const ::mode_t previous = ::umask(mask);
    {
      SqlitePreferenceStore store(d / "share/doda");
      // A write comes before the checks, and the store stays open during them, because the -wal
      // and -shm files are removed when the last connection closes.
      store.SetString("APP_DATA_BDAY", "3/14/2012 12:00:00 AM");
      EXPECT_EQ(store.openResult().status, OpenStatus::Opened);
      EXPECT_EQ(mode(d / "share"), 0700u);
      EXPECT_EQ(mode(d / "share/doda"), 0700u);
      for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) {
        EXPECT_EQ(mode(d / "share/doda" / name), 0600u) << name;
      }
    }
    ::umask(previous);
  }

  // A file an earlier version left open to others is closed; a folder the user named is left alone.
  { SqlitePreferenceStore first(dir.path()); }
  ::chmod(File().c_str(), 0644);
  ::chmod(dir.path().c_str(), 0755);
  // Opens a folder that already exists: the file goes from 0644 to 0600, while the folder keeps
  // its 0755 because the store did not create it.
  SqlitePreferenceStore again(dir.path());
  EXPECT_EQ(mode(File()), 0600u);
  EXPECT_EQ(mode(dir.path()), 0755u);
}

}  // namespace
