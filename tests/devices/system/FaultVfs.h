#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <cstdio>
#include <string>

// An SQLite VFS over the default one that makes the file system misbehave on purpose, so that
// the preference store's handling of an unwritable folder, a full disk and a failing disk can be
// tested as any user, root included (root writes into a chmod'ed folder anyway).
//   ReadOnlyFolder: no file can be created or deleted in the folder (the store's -wal and -shm
//                   included); existing files open and read as usual.
//   DiskFull:       nothing can be written and no -shm can be made; reading works.
//   ReadError:      every read of a database file fails with an I/O error.
// Select the fault with FaultVfs::Set and open the store with FaultVfs::kName as its VFS.
class FaultVfs {
 public:
  enum class Fault { None, ReadOnlyFolder, DiskFull, ReadError };
  static constexpr const char* kName = "doda-fault";

  // Registers the VFS once (not as the default) and sets the fault.
  static void Set(Fault fault) {
    static const bool registered = Register();
    (void)registered;
    current() = fault;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    char shm[4096];  // the -shm path of a main database file, else empty
    bool mainDb;
  };

  static Fault& current() {
    static Fault fault = Fault::None;
    return fault;
  }
  static sqlite3_vfs* Real() { return sqlite3_vfs_find(nullptr); }
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static bool Exists(const char* path) { return path && *path && ::access(path, F_OK) == 0; }

  static bool Register() {
    static sqlite3_vfs vfs = *Real();
    vfs.zName = kName;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
    vfs.pNext = nullptr;
    vfs.xOpen = Open;
    vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
      if (current() == Fault::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
      return Real()->xDelete(Real(), name, syncDir);
    };
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    std::memset(f, 0, sizeof(File));
    if (name && (flags & SQLITE_OPEN_CREATE) && !Exists(name)) {
      if (current() == Fault::ReadOnlyFolder) return SQLITE_CANTOPEN;
      if (current() == Fault::DiskFull) return SQLITE_FULL;
    }
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = Real()->xOpen(Real(), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    f->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (f->mainDb && name) std::snprintf(f->shm, sizeof f->shm, "%s-shm", name);
    f->base.pMethods = Methods();
    return SQLITE_OK;
  }

  static const sqlite3_io_methods* Methods() {
    static const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) {
          sqlite3_file* real = R(f);
          return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
        },
        [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
          if (current() == Fault::ReadError) return SQLITE_IOERR_READ;
          return R(f)->pMethods->xRead(R(f), buf, n, at);
        },
        [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
          if (current() == Fault::DiskFull) return SQLITE_FULL;
          return R(f)->pMethods->xWrite(R(f), buf, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
          if (current() == Fault::DiskFull) return SQLITE_FULL;
          return R(f)->pMethods->xTruncate(R(f), size);
        },
        [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
        [](sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); },
        [](sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); },
        [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); },
        [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
        [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
          // The index of a WAL file is a file of its own beside the database.
          File* self = reinterpret_cast<File*>(f);
          if ((current() == Fault::ReadOnlyFolder || current() == Fault::DiskFull) && !Exists(self->shm)) {
            return current() == Fault::DiskFull ? SQLITE_FULL : SQLITE_CANTOPEN;
          }
          return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); },
        [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
        [](sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
          *out = nullptr;  // no memory mapping: every read goes through xRead
          (void)f, (void)at, (void)n;
          return SQLITE_OK;
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return R(f)->pMethods->xUnfetch(R(f), at, p); },
    };
    return &methods;
  }
};
