/*
 * Finds files by name and reads, decodes and writes them. Relative names go through
 * fullPathForFilename, which tries searchPaths_ in order; getDataFromFile builds on it, reads with
 * readWhole and hands the bytes to decodeBuffer. setAssetRoot puts its folder at the front of the
 * list and setWritablePath at the back, so a packaged file hides a player's file of the same name.
 * The members have no lock, so calls that change paths, keys or the hook must not overlap with
 * other calls.
 */
#include "services/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "core/Log.h"

namespace eng {
namespace {

// An empty name stays empty and does not become "/", so callers can still tell that nothing was
// given.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

bool isRegularFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p. Every missing level gets `mode`, so a fresh player-data tree is private to the user.
bool makeDirs(const std::string& dir, mode_t mode) {
    if (dir.empty()) return false;
    std::string path;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Each pass takes a longer prefix: "/a/b/" tries "/a", "/a/b" and then "/a/b/", where the
        // last one merely answers EEXIST.
        size_t next = dir.find('/', pos + 1);
        path = dir.substr(0, next);
        pos = next;
        if (path.empty() || path == "/") continue;
        if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also the answer when a plain file has that name, so only this test proves that a
    // directory is there.
    return isDirectory(dir);
}

// Reads the whole file; false when it cannot be opened or read to its end.
bool readWhole(const std::string& path, std::vector<unsigned char>& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Checks the opened descriptor, not the path, so type and size belong to the very file that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool ok = true;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;  // the file shrank under us: keep what is there
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the part that was never filled: if 100 bytes were expected and the file ended after
    // 60, the caller gets 60 bytes and true.
    out.resize(got);
    return ok;
}

// A file that is asked for every frame must not flood the log: one line per name and reason.
void warnOnce(const std::string& what, const std::string& name, const char* detail) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // detail is not part of the key, so the same failure with another system error stays
        // silent. The lock is released before logging.
        if (!seen.insert(what + '\n' + name).second) return;
    }
    ENG_LOGW("FileUtils: %s %s%s%s", what.c_str(), name.c_str(), detail ? ": " : "", detail ? detail : "");
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Never deleted, so it can still be used while other static objects are being destroyed at
    // exit.
    static FileUtils* instance = new FileUtils();
    return instance;
}

// Only the name is worked out here; the directory is created by the first getWritablePath call.
FileUtils::FileUtils() : writablePath_(defaultWritablePath()) { searchPaths_.push_back(writablePath_); }

std::string FileUtils::defaultWritablePath() {
    // XDG base-directory rules: an empty value counts as unset and a relative one is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && isAbsolute(xdg)) return withSlash(xdg) + "trevalon/";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && isAbsolute(h)) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && isAbsolute(pw->pw_dir)) {
        home = pw->pw_dir;
    } else {
        // Last resort when neither HOME nor the password entry gives an absolute path, so the
        // result is absolute in every case.
        home = "/tmp";
    }
    return withSlash(home) + ".local/share/trevalon/";
}

void FileUtils::setAssetRoot(const std::string& dir) {
    std::string root = withSlash(dir);
    if (!assetRoot_.empty()) {
        auto it = std::find(searchPaths_.begin(), searchPaths_.end(), assetRoot_);
        // The old root may already be missing, since setSearchPaths can have replaced the list.
        if (it != searchPaths_.end()) searchPaths_.erase(it);
    }
    assetRoot_ = root;
    // An empty dir therefore just removes the old root.
    if (!root.empty()) searchPaths_.insert(searchPaths_.begin(), root);
}

const std::string& FileUtils::getAssetRoot() const { return assetRoot_; }

// Leaves assetRoot_ and writablePath_ as they are; those folders are searched afterwards only if
// paths names them.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths)
        if (!p.empty()) searchPaths_.push_back(withSlash(p));
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPaths_; }

std::string FileUtils::getWritablePath() const {
    if (!writableChecked_) {
        // Set before the attempt, so a failure is logged once and not retried on each call; the
        // path is returned even then. setWritablePath clears the flag.
        writableChecked_ = true;
        if (!isDirectory(writablePath_) && !makeDirs(writablePath_, 0700))
            ENG_LOGE("FileUtils: cannot create the writable directory %s: %s", writablePath_.c_str(),
                     std::strerror(errno));
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string path = withSlash(dir);
    if (path.empty()) return;
    // Drops every entry equal to the old directory, so files there are no longer found by relative
    // name.
    searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), writablePath_), searchPaths_.end());
    writablePath_ = path;
    searchPaths_.push_back(path);
    writableChecked_ = false;
    // Called for its side effect: it creates the new directory now.
    getWritablePath();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolute(filename)) return isRegularFile(filename) ? filename : "";
    for (const auto& dir : searchPaths_) {
        // Plain joining works because the setters store each path with a trailing slash. With
        // "/app/" before "/save/", a name present in both gives the one in "/app/".
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::isDirectoryExist(const std::string& dir) const {
    if (dir.empty()) return false;
    if (isAbsolute(dir)) return isDirectory(dir);
    for (const auto& base : searchPaths_)
        if (isDirectory(base + dir)) return true;
    return false;
}

bool FileUtils::createDirectory(const std::string& dir) const {
    if (dir.empty()) return false;
    // getWritablePath also creates the base directory if needed. Trailing slashes are then
    // stripped, but a lone "/" is kept.
    std::string path = isAbsolute(dir) ? dir : getWritablePath() + dir;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (isDirectory(path)) return true;
    if (!makeDirs(path, 0700)) {
        ENG_LOGW("FileUtils: cannot create directory %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const { return ::unlink(path.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<unsigned char> data;
    std::string full = fullPathForFilename(filename);
    if (full.empty()) {
        warnOnce("file not found:", filename, nullptr);
        // Callers cannot tell a missing file from an empty one by the result; isFileExist can.
        return data;
    }
    if (!readWhole(full, data)) {
        warnOnce("cannot read", full, std::strerror(errno));
        data.clear();
        return data;
    }
    // Takes the resolved path, so the extension is that of the file actually found.
    decodeBuffer(full, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<unsigned char> data = getDataFromFile(filename);
    // Built from the byte range, so zero bytes inside the file are kept.
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    // Temporary file beside the target, fsync, then rename: a reader (or a crash) sees either the
    // old file or the complete new one, never a half-written one.
    static std::atomic<unsigned> counter{0};
    // The pid and counter give each write its own temporary file, even when two writers share a
    // target.
    std::string tmp = fullPath + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // The rename carries this mode over, so the finished file is private to the user even if it
    // replaces one with wider permissions.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        ENG_LOGW("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even when ok is already false; the descriptor is released
    // on every path.
    ok = ::close(fd) == 0 && ok;
    // Attempted only if writing, fsync and close all succeeded; otherwise the old target stays as
    // it was.
    ok = ok && ::rename(tmp.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        ENG_LOGW("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

void FileUtils::setEnableDataCrypto(const std::string& ext, uint32_t key) { cryptoKeys_[ext] = key; }

void FileUtils::setDataDecodeFun(DataDecodeFun hook) { decodeHook_ = std::move(hook); }

void FileUtils::decodeBuffer(const std::string& fullPath, std::vector<unsigned char>& buffer) const {
    size_t dot = fullPath.rfind('.');
    // "a.tar.gz" is looked up as "gz"; a path with no dot, or with nothing after the last one, is
    // left as read.
    if (dot == std::string::npos || dot + 1 == fullPath.size()) return;
    auto it = cryptoKeys_.find(fullPath.substr(dot + 1));
    if (it == cryptoKeys_.end() || !decodeHook_) return;
    // The hook's length is 32 bits wide, and a larger size would be cut off in the conversion
    // below.
    if (buffer.size() > UINT32_MAX) {
        ENG_LOGW("FileUtils: %s is too large for the decode hook; left as read", fullPath.c_str());
        return;
    }
    uint32_t length = static_cast<uint32_t>(buffer.size());
    // Decodes in place; length goes in as the buffer's size and comes back as the decoded size.
    decodeHook_(fullPath, buffer.data(), &length, it->second);
    // The hook may only shrink the data; a larger length would expose bytes that were never read.
    if (length > buffer.size()) {
        ENG_LOGW("FileUtils: decode hook grew %s from %zu to %u bytes; length kept", fullPath.c_str(),
                 buffer.size(), length);
        return;
    }
    // If the hook turned 1000 bytes into 900, the last 100 are dropped here.
    buffer.resize(length);
}

}  // namespace eng
