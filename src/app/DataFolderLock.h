#pragma once
// One game process per data folder: an advisory lock (flock) on "trevalon.lock" in the folder,
// held for the life of the object. The kernel drops it when the process ends in any way, a kill
// included, so a stale lock file never keeps the game out.
#include <string>

class DataFolderLock {
public:
    DataFolderLock() = default;
    /// Releases the lock (the file stays; it holds nothing).
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the lock of folder (which must exist). False with a one-line reason in *error when
    /// another process holds it or the lock file cannot be made.
    bool acquire(const std::string& folder, std::string* error);
    /// The lock file's name inside the folder.
    static const char* fileName() { return "trevalon.lock"; }

private:
    int fd_ = -1;
};
