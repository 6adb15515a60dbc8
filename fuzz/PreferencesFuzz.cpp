// The preference store's loader, on a damaged or strange prefs.sqlite. The first byte picks the
// form of the rest:
//   f  the file's bytes as they are (a database, half of one, anything)
//   r  rows: a user_version byte, then rows of a key (up to a NUL), a kind byte (the type column
//      as 0..3, or a big number, or a text) and a value (by a byte: integer, real, text, blob, NUL)
//      put into a table of the store's schema
// The store is opened, every key read; when it could open the file for writing, a text, an
// integer and a float are stored and a second store opened on the same folder must read them.
#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "devices/system/SqlitePreferenceStore.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

int64_t Int64(fuzz::Reader& in) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | in.Byte();
  return static_cast<int64_t>(v);
}

void WriteRows(const fs::path& file, fuzz::Reader& in) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) fuzz::Fail("cannot make the rows' database");
  sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", nullptr,
               nullptr, nullptr);
  const std::string version = "PRAGMA user_version = " + std::to_string(in.Byte() % 4);
  sqlite3_exec(db, version.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
  while (!in.empty()) {
    const std::string key(fuzz::Text(in.Until(0)));
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const uint8_t kind = in.Byte();
    if (kind < 4) {
      sqlite3_bind_int(insert, 2, kind);
    } else if (kind < 0x80) {
      sqlite3_bind_int64(insert, 2, Int64(in));
    } else {
      sqlite3_bind_text(insert, 2, "2", 1, SQLITE_STATIC);
    }
    switch (in.Byte() % 5) {
      case 0: sqlite3_bind_int64(insert, 3, Int64(in)); break;
      case 1: {
        const int64_t bits = Int64(in);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_bind_double(insert, 3, d);
        break;
      }
      case 2: {
        const std::string text(fuzz::Text(in.Until(0)));
        sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case 3: {
        const auto blob = in.Until(0);
        sqlite3_bind_blob(insert, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
      }
      default: sqlite3_bind_null(insert, 3); break;
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::NullLog log;
  engine::Debug::SetOutput(&log);
  if (size == 0) return 0;
  const fs::path dir = fuzz::FreshDir("prefs");
  const fs::path file = dir / devices::SqlitePreferenceStore::kFileName;
  fuzz::Reader in(data + 1, size - 1);
  if (data[0] == 'r') {
    WriteRows(file, in);
  } else {
    fuzz::WriteFile(file, in.Rest());
  }

  bool writable = false;
  {
    devices::SqlitePreferenceStore store(dir);
    for (const auto& entry : store.Keys()) {
      store.GetString(entry.key, "");
      store.GetInt(entry.key, 0);
      store.GetFloat(entry.key, 0);
    }
    const auto status = store.openResult().status;
    writable = status == devices::SqlitePreferenceStore::OpenStatus::Opened ||
               status == devices::SqlitePreferenceStore::OpenStatus::Recovered;
    store.SetString("fuzz.text", "a text\n\xc3\xa9");
    store.SetInt("fuzz.int", -7);
    store.SetFloat("fuzz.float", 2.5f);
  }
  if (writable) {
    devices::SqlitePreferenceStore again(dir);
    if (again.GetString("fuzz.text", "") != "a text\n\xc3\xa9" || again.GetInt("fuzz.int", 0) != -7 ||
        again.GetFloat("fuzz.float", 0) != 2.5f) {
      fuzz::Fail("a value stored in an opened store was not read back");
    }
  }
  return 0;
}
