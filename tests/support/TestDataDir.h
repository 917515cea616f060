#pragma once
// A fresh data directory for the running test alone: no state from an earlier run, and tests
// running in parallel never share a store. The name ends in a non-ASCII character on purpose.
#include <string>

namespace trevalon_test {

/// Creates nothing; removes whatever an earlier run left at the path and returns it.
std::string testDataDir();

}  // namespace trevalon_test
