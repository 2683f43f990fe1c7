#pragma once
// A SQLite VFS over the default one that remembers what each file held at its latest successful
// sync: the most a power cut may leave of it (what it held when first opened here counts as
// synced). Names and removals are taken to survive: the service syncs its folder once it has
// made a new store, which is when SQLite creates and removes files. A test opens the service through it, and at any moment can write what a power
// cut would leave into another folder and open that.

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace servertest {

class PowerCutVfs {
 public:
  explicit PowerCutVfs(const char* name) : m_name(name) {
    m_base = sqlite3_vfs_find(nullptr);
    m_vfs = *m_base;
    m_vfs.zName = m_name.c_str();
    m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_base->szOsFile;
    m_vfs.pAppData = this;
    m_vfs.xOpen = &Open;
    m_vfs.xDelete = &Delete;
    m_vfs.pNext = nullptr;
    sqlite3_vfs_register(&m_vfs, 0);
  }
  ~PowerCutVfs() { sqlite3_vfs_unregister(&m_vfs); }
  PowerCutVfs(const PowerCutVfs&) = delete;
  PowerCutVfs& operator=(const PowerCutVfs&) = delete;

  const char* name() const { return m_name.c_str(); }

  // Writes what a power cut now would leave of every file opened through this VFS into
  // `folder`, under the same names.
  void WriteAfterPowerCut(const std::string& folder) const {
    std::lock_guard lock(m_mutex);
    for (const auto& [path, bytes] : m_synced) {
      const auto name = std::filesystem::path(path).filename();
      std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << bytes;
    }
  }

 private:
  struct File {
    sqlite3_file base;  // first: SQLite sees this
    PowerCutVfs* owner;
    char path[512];
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real(); }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<PowerCutVfs*>(vfs->pAppData);
    File* f = Of(file);
    f->base.pMethods = nullptr;
    f->owner = self;
    std::snprintf(f->path, sizeof f->path, "%s", name ? name : "");
    const int rc = self->m_base->xOpen(self->m_base, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK || !f->real()->pMethods) return rc;
    f->base.pMethods = &kMethods;
    if (name) {
      // What a file held before it was first opened here counts as being on the disk.
      std::string before;
      sqlite3_int64 size = 0;
      f->real()->pMethods->xFileSize(f->real(), &size);
      before.resize(static_cast<std::size_t>(size));
      if (size > 0) f->real()->pMethods->xRead(f->real(), before.data(), static_cast<int>(size), 0);
      std::lock_guard lock(self->m_mutex);
      self->m_synced.emplace(name, std::move(before));
    }
    return rc;
  }

  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* self = static_cast<PowerCutVfs*>(vfs->pAppData);
    {
      std::lock_guard lock(self->m_mutex);
      self->m_synced.erase(name);
    }
    return self->m_base->xDelete(self->m_base, name, syncDir);
  }

  static int Close(sqlite3_file* f) {
    const int rc = Real(f)->pMethods->xClose(Real(f));
    f->pMethods = nullptr;
    return rc;
  }
  static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), p, n, off); }
  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    return Real(f)->pMethods->xWrite(Real(f), p, n, off);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
  static int Sync(sqlite3_file* f, int flags) {
    const int rc = Real(f)->pMethods->xSync(Real(f), flags);
    if (rc == SQLITE_OK && Of(f)->path[0]) {
      sqlite3_int64 size = 0;
      Real(f)->pMethods->xFileSize(Real(f), &size);
      std::string bytes(static_cast<std::size_t>(size), '\0');
      if (size > 0) Real(f)->pMethods->xRead(Real(f), bytes.data(), static_cast<int>(size), 0);
      std::lock_guard lock(Of(f)->owner->m_mutex);
      Of(f)->owner->m_synced[Of(f)->path] = std::move(bytes);
    }
    return rc;
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
  static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
  // No memory-mapped reads: every page goes through Read, like every write through Write.
  static int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
    *p = nullptr;
    return SQLITE_OK;
  }
  static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

  static constexpr sqlite3_io_methods kMethods = {
      3,        Close,     Read,        Write,       Truncate,   Sync,          FileSize,  Lock,
      Unlock,   CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
      ShmBarrier, ShmUnmap, Fetch, Unfetch};

  std::string m_name;
  sqlite3_vfs* m_base = nullptr;
  sqlite3_vfs m_vfs{};
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_synced;
};

}  // namespace servertest
