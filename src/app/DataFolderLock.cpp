/*
 * Holds an exclusive flock through an open descriptor, which the object owns from a successful
 * acquire until its destructor closes it.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>


DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DataFolderLock::acquire(const std::string& folder, std::string* error) {
    const std::string path = (std::filesystem::path(folder) / fileName()).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "cannot create the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other process to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        *error = e == EWOULDBLOCK ? "another copy of the game is already running on the data folder " + folder
                                  : "cannot lock the data folder " + folder + ": " + std::strerror(e);
        return false;
    }
    // An earlier lock is given up only once the new one is held.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}
