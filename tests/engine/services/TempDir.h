#pragma once
// A fresh directory under the system temp dir for one test, removed with everything in it.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace trevalon_test {

class TempDir {
public:
    explicit TempDir(const char* tag = "svc") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("trevalon-") + tag + "-XXXXXX")).string();
        char* made = ::mkdtemp(tmpl.data());
        path_ = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    /// The directory, ending in '/'.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace trevalon_test
