/*
 * Names a directory after the running test's suite and name, so call it inside a test: elsewhere
 * current_test_info() is null.
 */
#include "support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trevalon_test {

std::string testDataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir =
        std::string(TREVALON_BINARY_DIR) + "/test-data/" + info->test_suite_name() + "." + info->name() + " ü";
    std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace trevalon_test
