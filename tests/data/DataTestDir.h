#pragma once
// A scratch directory for data-file tests, removed again when the test ends. Its name holds
// non-ASCII characters (UTF-8 bytes, the native narrow encoding here) so that every file test
// also covers such paths.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "services/FileUtils.h"

namespace datatest {

class DataTestDir {
  public:
    DataTestDir() {
        std::random_device rd;
        root_ =
            std::filesystem::temp_directory_path() /
            std::filesystem::path("trevalon-données-曲-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(root_);
    }
    ~DataTestDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    DataTestDir(const DataTestDir&) = delete;
    DataTestDir& operator=(const DataTestDir&) = delete;

    /// The directory, ending in '/'.
    std::string path() const { return root_.string() + "/"; }

    /// Writes bytes to a file under the directory (parents created) and returns its full path.
    std::string write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = root_ / std::filesystem::path(relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        return file.string();
    }

    void remove(const std::string& relative) const {
        std::error_code ec;
        std::filesystem::remove(root_ / std::filesystem::path(relative), ec);
    }

  private:
    std::filesystem::path root_;
};

}  // namespace datatest
