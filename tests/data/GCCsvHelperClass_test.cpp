/*
 * Checks the CSV reader from single fields up to whole files. The first tests call the field and
 * row splitters directly on strings and look at the log for malformed quotes; the file tests write
 * bytes into a scratch directory, load them through the FileUtils search path and read cells back
 * by row and column. The log and the search path are shared by the process, so tests clear the log
 * before checking it and the fixture resets the path.
 */
#include "data/GCCsvHelperClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Log.h"
#include "data/DataTestDir.h"
#include "services/FileUtils.h"

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string line;
    Fields fields;
};

TEST(GCCsvHelperClassTest, SplitsLinesIntoFields) {
    // A separator always opens another field, so "a,b," gives three, yet an empty line gives none.
    // One trailing carriage return is removed. A quoted field ends at the next quote, even a
    // doubled one: the quote left over from "a""b" begins an unquoted field that reads b".
    const SplitCase cases[] = {
        {"plain", "1,Song,3", {"1", "Song", "3"}},
        {"two separators in a row", "a,,b", {"a", "", "b"}},
        {"trailing separator", "a,b,", {"a", "b", ""}},
        {"leading separator", ",a", {"", "a"}},
        {"lone separator", ",", {"", ""}},
        {"quoted comma", "\"x,y\",z", {"x,y", "z"}},
        {"quoted last field", "a,\"b c\"", {"a", "b c"}},
        {"quoted then trailing separator", "\"q\",", {"q", ""}},
        {"carriage return dropped once", "a,b\r", {"a", "b"}},
        {"inner carriage return kept", "a\r,b\r\r", {"a\r", "b\r"}},
        {"unterminated quote loses last char", "\"abc", {"ab"}},
        {"doubled quote ends the field", "\"a\"\"b\",c", {"a", "b\"", "c"}},
        {"quote inside unquoted field", "ab\"c,d", {"ab\"c", "d"}},
        {"non-ASCII text", "7,Für Élise,曲", {"7", "Für Élise", "曲"}},
        {"empty", "", {}},
    };
    GCCsvHelperClass csv;
    for (const SplitCase& c : cases) {
        // Starts with a leftover entry, so a splitter that appended without clearing its output
        // would fail each row, the empty line included.
        Fields fields{"stale"};
        csv.fieldSplit_fuc(fields, c.line);
        EXPECT_EQ(fields, c.fields) << c.name;
    }
}

TEST(GCCsvHelperClassTest, SplitsTextIntoNonEmptyLines) {
    GCCsvHelperClass csv;
    std::vector<std::string> rows;
    // Leading and repeated newlines give no rows, and the last line counts although no newline
    // ends it.
    csv.rowSplit_fuc(rows, "\n\na\n\n\nb,c\nd", '\n');
    EXPECT_EQ(rows, (std::vector<std::string>{"a", "b,c", "d"}));
}

bool logHas(const std::string& text) {
    const auto lines = eng::recentLogLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(GCCsvHelperClassTest, LogsMalformedQuoting) {
    GCCsvHelperClass csv;
    std::string field = "old";

    // Emptied first, so that a match can come only from the call below and not from an earlier
    // test.
    eng::clearRecentLogLines();
    EXPECT_EQ(csv.getFieldWithQuoted_fuc("abc", field, 0), -1);
    EXPECT_EQ(field, "");
    EXPECT_TRUE(logHas("start char is not quote when call getFieldWithQuoted_fuc"));

    eng::clearRecentLogLines();
    Fields fields;
    // The quote at index 2 is the last character, so nothing follows it to read: the field comes
    // out empty and the message names that index.
    csv.fieldSplit_fuc(fields, "a,\"");
    EXPECT_EQ(fields, (Fields{"a", ""}));
    EXPECT_TRUE(logHas("resoleve the line error: no pair quote, line:a,\", field:, start index:2"));

    // An unterminated quote that still has characters after it is taken silently.
    eng::clearRecentLogLines();
    csv.fieldSplit_fuc(fields, "\"abc");
    EXPECT_TRUE(eng::recentLogLines().empty());
}

class GCCsvHelperFileTest : public ::testing::Test {
  protected:
    // The scratch directory stands in as the search root, which lets the tests load by relative
    // names such as "data/a.csv". TearDown runs before dir_ is destroyed, so the path is reset
    // while the directory still exists.
    void SetUp() override { eng::FileUtils::getInstance()->setSearchPaths({dir_.path()}); }
    void TearDown() override { eng::FileUtils::getInstance()->setSearchPaths({}); }
    datatest::DataTestDir dir_;
};

TEST_F(GCCsvHelperFileTest, ReadsTableSkippingBlankLines) {
    // The second line holds just a carriage return; once that is dropped nothing is left, and the
    // line is skipped like the empty ones. Three rows remain.
    dir_.write("data/song_list.csv", "ID,Name,Unlock\r\n\r\n1,\"Ode, to joy\",0\r\n\n\n2,Späte Stunde\r\n");
    GCCsvHelperClass csv;
    ASSERT_TRUE(csv.openAndResolveFile_fuc("data/song_list.csv"));
    EXPECT_EQ(csv.getRowCount(), 3u);
    // The widest row sets the count: the last row has two fields, the other two have three.
    EXPECT_EQ(csv.getColumnCount(), 3u);
    EXPECT_STREQ(csv.getData(0, 0), "ID");
    EXPECT_STREQ(csv.getData(1, 1), "Ode, to joy");
    EXPECT_STREQ(csv.getData(1, 2), "0");
    EXPECT_STREQ(csv.getData(2, 1), "Späte Stunde");
    // Short row, column past the widest row, row past the end.
    EXPECT_STREQ(csv.getData(2, 2), "");
    EXPECT_STREQ(csv.getData(0, 3), "");
    EXPECT_STREQ(csv.getData(3, 0), "");
}

TEST_F(GCCsvHelperFileTest, FailedReadLeavesEmptyTable) {
    dir_.write("data/a.csv", "x,y\n1,2\n");
    dir_.write("data/empty.csv", "");
    GCCsvHelperClass csv;
    ASSERT_TRUE(csv.openAndResolveFile_fuc("data/a.csv"));
    ASSERT_STREQ(csv.getData(1, 1), "2");
    for (const char* path : {"data/missing.csv", "data/empty.csv", "data", ""}) {
        // Loads a good table before each failing path, so the zero counts below prove that the
        // failed read emptied it. "data" names a directory, not a file.
        ASSERT_TRUE(csv.openAndResolveFile_fuc("data/a.csv"));
        EXPECT_FALSE(csv.openAndResolveFile_fuc(path)) << path;
        EXPECT_EQ(csv.getRowCount(), 0u) << path;
        EXPECT_EQ(csv.getColumnCount(), 0u) << path;
        EXPECT_STREQ(csv.getData(0, 0), "") << path;
    }
    EXPECT_FALSE(csv.openAndResolveFile_fuc(nullptr));
}

TEST_F(GCCsvHelperFileTest, DamagedFilesNeverCrash) {
    struct Damaged {
        const char* name;
        std::string bytes;
        unsigned rows;
    };
    std::string binary;
    // 37 is odd, so i * 37 modulo 256 runs through all byte values, twice in 512 steps; that
    // includes zero bytes, quotes, separators and newlines.
    for (int i = 0; i < 512; ++i) {
        binary.push_back(static_cast<char>((i * 37) & 0xFF));
    }
    // A rows value of 0 means the count is not checked. In the separator case the middle line is
    // two carriage returns: one is dropped, the other stays as a field, so the line counts as a
    // row. The zero-byte text passes its length, 6, since the string would otherwise end at the
    // zero.
    const Damaged cases[] = {
        {"truncated inside a quote", "1,2\n3,\"abc", 2},
        {"only quotes", "\"\n\"\"\n\"\"\"\n", 3},
        {"only separators and returns", ",,,\r\n\r\r\n,", 3},
        {"zero bytes", std::string("a\0b,c\n", 6), 1},
        {"binary junk", binary, 0},
    };
    GCCsvHelperClass csv;
    for (const Damaged& d : cases) {
        dir_.write("data/bad.csv", d.bytes);
        EXPECT_TRUE(csv.openAndResolveFile_fuc("data/bad.csv")) << d.name;
        if (d.rows != 0) {
            EXPECT_EQ(csv.getRowCount(), d.rows) << d.name;
        }
        // Both loops run one past the end on purpose: getData must give a non-null text there too.
        for (unsigned r = 0; r <= csv.getRowCount(); ++r) {
            for (unsigned c = 0; c <= csv.getColumnCount(); ++c) {
                ASSERT_NE(csv.getData(r, c), nullptr) << d.name;
            }
        }
    }
}

}  // namespace
