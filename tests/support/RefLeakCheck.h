#pragma once
// Opt-in leak check for tests: derive the fixture from RefLeakTest. Each test starts from a
// torn-down world and fails when, after tearing it down again, more Refs are alive than
// before it started.
#include <gtest/gtest.h>

namespace trevalon::testsupport {

class RefLeakTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    /// Steps the Director n frames of 1/60 s.
    static void stepFrames(int n);

  private:
    long baseline_ = 0;
};

}  // namespace trevalon::testsupport
