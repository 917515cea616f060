#pragma once
// File utilities: read-only packaged assets and the writable player-data directory.
//
// Relative names are looked up along the search paths: the packaged asset root first, then
// the writable directory. Absolute paths are used as they are. Every whole-file read passes
// through the decode hook when the file's extension is in the extension-to-key table.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// Decode hook: (full path, buffer start, length in/out in bytes, key). It may shrink *length.
using DataDecodeFun = std::function<void(const std::string& path, unsigned char* buffer, uint32_t* length,
                                         uint32_t key)>;

class FileUtils {
public:
    /// The one instance, created on first use.
    static FileUtils* getInstance();

    /// Sets the packaged asset root (the first search path; replaces the previous root there).
    void setAssetRoot(const std::string& dir);
    /// The asset root, ending in '/' ("" when none was set).
    const std::string& getAssetRoot() const;

    /// Replaces the whole search-path list (directories; a trailing '/' is added when missing).
    void setSearchPaths(const std::vector<std::string>& paths);
    /// The search paths in look-up order, each ending in '/'.
    const std::vector<std::string>& getSearchPaths() const;

    /// Writable directory, always ending in '/'. Default: $XDG_DATA_HOME/trevalon/ or
    /// ~/.local/share/trevalon/; created with mode 0700 when it does not exist.
    std::string getWritablePath() const;
    /// Overrides the writable directory (created when missing). It also becomes the last search path.
    void setWritablePath(const std::string& dir);
    /// The default writable directory for the current environment, ending in '/': $XDG_DATA_HOME
    /// when it is set, non-empty and absolute, else $HOME/.local/share (else the password entry's
    /// home), plus "trevalon/". Only computes the name; creates nothing.
    static std::string defaultWritablePath();

    /// Full path of a file: the first search path that has it; absolute names as given;
    /// "" when the file exists nowhere.
    std::string fullPathForFilename(const std::string& filename) const;
    /// True when fullPathForFilename finds a regular file.
    bool isFileExist(const std::string& filename) const;
    /// True when the directory exists; relative names are looked up along the search paths.
    bool isDirectoryExist(const std::string& dir) const;
    /// Creates a directory and its missing parents (mode 0700; a relative name is taken under the
    /// writable directory); true when it exists afterwards.
    bool createDirectory(const std::string& dir) const;
    /// Removes one file (absolute path); false when it could not be removed.
    bool removeFile(const std::string& path) const;
    /// Renames a file (absolute paths; replaces an existing target); false on failure.
    bool renameFile(const std::string& from, const std::string& to) const;

    /// Whole file as bytes, decoded by the hook; empty on failure (logged).
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    /// Whole file as text, decoded by the hook; "" on failure (logged).
    std::string getStringFromFile(const std::string& filename) const;
    /// Writes a whole file (atomically: temporary file, then rename); false on failure.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;

    /// Extension-to-key table: stores key under ext (case-sensitive, no dot); replaces an old key.
    /// A read applies the hook when the text after the last '.' of the full path is in the table;
    /// the hook may only shrink the data (a larger length is ignored and logged).
    void setEnableDataCrypto(const std::string& ext, uint32_t key);
    /// The one decode hook (an empty function removes it).
    void setDataDecodeFun(DataDecodeFun hook);

    /// Applies the table and hook to a buffer read from fullPath (exposed for loaders that read
    /// bytes themselves).
    void decodeBuffer(const std::string& fullPath, std::vector<unsigned char>& buffer) const;

private:
    FileUtils();
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
    std::unordered_map<std::string, uint32_t> cryptoKeys_;
    DataDecodeFun decodeHook_;
    mutable bool writableChecked_ = false;
};

}  // namespace eng
