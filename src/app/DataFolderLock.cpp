/*
 * Opens the data folder and takes an exclusive flock on it without waiting; the descriptor kept in
 * fd_ holds the lock.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DataFolderLock::acquire(const std::string& folder, std::string* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open the data folder " + folder + " to lock it: " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        *error = e == EWOULDBLOCK ? "another copy of the game is already running on the data folder " + folder
                                  : "cannot lock the data folder " + folder + ": " + std::strerror(e);
        return false;
    }
    // An earlier lock is given up only now, so a failed call leaves it held.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}
