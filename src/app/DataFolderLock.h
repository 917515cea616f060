#pragma once
// One game process per data folder: an advisory lock (flock) on the folder itself, held for the
// life of the object on an open descriptor of the folder. The kernel drops it when the process
// ends in any way, a kill included, so nothing stale ever keeps the game out; and since the lock
// is on the folder, not on a file in it, no file deleted or replaced meanwhile lets a second copy
// in beside a running one.
#include <string>

class DataFolderLock {
public:
    DataFolderLock() = default;
    /// Releases the lock.
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the lock of folder (which must exist). False with a one-line reason in *error when
    /// another process holds it or the folder cannot be opened.
    bool acquire(const std::string& folder, std::string* error);

private:
    int fd_ = -1;
};
