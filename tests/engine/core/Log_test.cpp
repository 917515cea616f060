// The kept log: the newest lines, oldest first, each whole, after the ring has wrapped.
#include "core/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

namespace {

// Fills the kept log past its limit and reads it back with recentLogLines, then checks which
// levels also reach stderr. The kept lines and the output switches outlive a single test, so each
// test clears the lines before it counts them and puts the switches back at its end.
TEST(LogTest, KeepsTheNewestThousandLinesOldestFirstAndWholeAfterWrapping) {
    setLogToStderr(false);
    clearRecentLogLines();
    const std::string longLine(700, 'x');  // longer than a slot's first room
    for (int i = 0; i < 1005; ++i) {
        if (i == 1003) {
            logLine(LogLevel::Warning, longLine);
        } else {
            logf(LogLevel::Info, "line %d", i);
        }
    }
    const std::vector<std::string> lines = recentLogLines();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "I line 5");
    EXPECT_EQ(lines[997], "I line 1002");
    EXPECT_EQ(lines[998], "W " + longLine);
    EXPECT_EQ(lines.back(), "I line 1004");
    clearRecentLogLines();
    EXPECT_TRUE(recentLogLines().empty());
    logf(LogLevel::Error, "%s", std::string(3000, 'y').c_str());  // cut at the format buffer
    ASSERT_EQ(recentLogLines().size(), 1u);
    EXPECT_EQ(recentLogLines()[0], "E " + std::string(2047, 'y'));
    clearRecentLogLines();
    setLogToStderr(true);
}

TEST(LogTest, DebugLinesAreKeptButPrintedOnlyWhenAskedFor) {
    const struct {
        LogLevel level;
        bool debugPrinted;
        const char* kept;
        bool printed;
    } cases[] = {
        {LogLevel::Debug, false, "D hit", false},
        {LogLevel::Debug, true, "D hit", true},
        {LogLevel::Info, false, "I hit", true},
        {LogLevel::Warning, false, "W hit", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        clearRecentLogLines();
        setLogDebugToStderr(c.debugPrinted);
        // Capture starts after the switch is set and before the line is logged, so only this row's
        // output is searched.
        testing::internal::CaptureStderr();
        logLine(c.level, "hit");
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_EQ(recentLogLines().size(), 1u);
        EXPECT_EQ(recentLogLines()[0], c.kept);
        EXPECT_EQ(printed.find(c.kept) != std::string::npos, c.printed) << printed;
    }
    setLogDebugToStderr(false);
    clearRecentLogLines();
}

}  // namespace
