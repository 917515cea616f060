/*
 * Puts a thin layer over SQLite's default VFS by giving every opened file a small header of its
 * own, followed in the same memory block by the real VFS's file object. SQLite calls the method
 * table of the header, whose functions forward to the real object; the write function first looks
 * at a flag shared by all files of this VFS. Connections opened through it keep pointers into this
 * object, so they must be closed before it is destroyed.
 */
#pragma once
// A disk that fills up on command, for settings-store tests: an SQLite VFS made the default while
// the object lives, passing everything to the real one except that, while full() is set, every
// write to a file fails as on a full disk (SQLITE_FULL). Connections opened before it was made
// keep the real VFS.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace trevalon_test {

class FullDiskVfs {
  public:
    FullDiskVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        // Copying the whole struct keeps the real functions for deleting, path handling, time and
        // the rest; just the fields set below differ.
        vfs_ = *real_;
        vfs_.zName = "trevalon-full-disk";
        // SQLite allocates this many bytes for a file, so it must cover both parts. With a 16-byte
        // File and a real object of 120 bytes, it is 136.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDiskVfs::open;
        // The 1 makes it the default, so code that opens a database without naming a VFS gets this
        // one.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Unregistering the default leaves the choice of the next one to SQLite, so the real VFS is
    // explicitly made the default again.
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite holds the address of vfs_, and pAppData points back to this object, so it must stay
    // where it is.
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void setFull(bool full) { full_ = full; }
    bool full() const { return full_; }

  private:
    // base has to be the first member: SQLite sees just a sqlite3_file*, and file() casts that
    // pointer back to File*.
    struct File {
        sqlite3_file base;
        FullDiskVfs* owner;
        // The real object starts directly behind this header, in the extra bytes requested through
        // szOsFile.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return file(f)->real(); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        File* shim = file(f);
        // Keeps pMethods null until the real open has succeeded. SQLite calls xClose after a
        // failed open only if pMethods is set.
        std::memset(shim, 0, sizeof(File));
        // Passes real_ and not vfs, so that the real function finds its own pAppData.
        const int rc = self->real_->xOpen(self->real_, name, shim->real(), flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        shim->owner = self;
        shim->base.pMethods = &methods();
        return SQLITE_OK;
    }

    // One table serves all files, as the owner is found through the file itself. It is static
    // because SQLite keeps the pointer as long as a file is open.
    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            // Version 3 tells SQLite that the shared-memory and xFetch methods may be called, so
            // the real file's table must provide them as well.
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
                return real(f)->pMethods->xRead(real(f), b, n, at);
            };
            io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
                // Checked on each call, so setFull() also affects files that are already open.
                // Nothing is written, not even in part, while truncating, syncing and closing go
                // on working.
                if (file(f)->owner->full_) return SQLITE_FULL;
                return real(f)->pMethods->xWrite(real(f), b, n, at);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return real(f)->pMethods->xTruncate(real(f), size);
            };
            io.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return real(f)->pMethods->xFileSize(real(f), size);
            };
            io.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
            io.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
            io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            };
            io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            io.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            io.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            };
            io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            io.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            io.xShmUnmap = [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), at, n, out);
            };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
            return io;
        }();
        return m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    // Atomic, so one thread may flip it while another is writing.
    std::atomic<bool> full_{false};
};

}  // namespace trevalon_test
