// Plain XML property lists into Values, and the refusal of damaged or over-deep documents.
#include "render/PlistParser.h"

#include <gtest/gtest.h>

#include "core/Log.h"

using namespace eng;

namespace {

// Feeds property lists, as text, to the parser and checks the Values that come back, or the
// refusal. A test writes only the body; this helper adds the XML header, the document type and the
// plist element, so a failing case fails for its body and not its frame. Documents that are too
// deep come from nested. The refusal cases share one loop, which asks for the same three things:
// false, a null Value and a single log line.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           body + "</plist>";
}

// Arrays inside one another, the innermost empty: nested(2) is two opening tags and two closing
// ones.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

// The integers cover both sides of the 32-bit range: -42 must keep the INTEGER type, while
// 99999999999 is checked only as a double. Data elements come back as their text, undecoded.
TEST(PlistParser, ReadsEveryKindOfValue) {
    Value v;
    ASSERT_TRUE(PlistParser::parse(wrap("<dict>"
                                        "<key>name</key><string>coin &amp; star</string>"
                                        "<key>count</key><integer>-42</integer>"
                                        "<key>big</key><integer>99999999999</integer>"
                                        "<key>ratio</key><real>0.25</real>"
                                        "<key>on</key><true/><key>off</key><false/>"
                                        "<key>empty</key><string/>"
                                        "<key>list</key><array><integer>1</integer><string>two</string></array>"
                                        "<key>inner</key><dict><key>x</key><real>1.5</real></dict>"
                                        "<key>blob</key><data>AAEC</data>"
                                        "</dict>"),
                                   v, "test"));
    ASSERT_EQ(v.getType(), Value::Type::MAP);
    const ValueMap& m = v.asValueMap();
    EXPECT_EQ(m.at("name").asString(), "coin & star");
    EXPECT_EQ(m.at("count").getType(), Value::Type::INTEGER);
    EXPECT_EQ(m.at("count").asInt(), -42);
    EXPECT_DOUBLE_EQ(m.at("big").asDouble(), 99999999999.0) << "no wrap-around on overflow";
    EXPECT_DOUBLE_EQ(m.at("ratio").asDouble(), 0.25);
    EXPECT_TRUE(m.at("on").asBool());
    EXPECT_FALSE(m.at("off").asBool());
    EXPECT_EQ(m.at("empty").asString(), "");
    ASSERT_EQ(m.at("list").asValueVector().size(), 2u);
    EXPECT_EQ(m.at("list").asValueVector()[1].asString(), "two");
    EXPECT_FLOAT_EQ(m.at("inner").asValueMap().at("x").asFloat(), 1.5f);
    EXPECT_EQ(m.at("blob").asString(), "AAEC");
}

TEST(PlistParser, RefusesDamagedDocumentsWithOneLogLine) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The header from wrap takes 163 characters, so the cut at 200 lands inside the dict; a longer
    // header would move it. In the quoted attribute case the value contains "/>", which a depth
    // count that ignores quotes would take for the end of an empty element.
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "hello"},
        {"cut short", wrap("<dict><key>a</key><integer>1</integer>").substr(0, 200)},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"value without key", wrap("<dict><string>a</string></dict>")},
        {"unknown element", wrap("<dict><key>a</key><colour>red</colour></dict>")},
        {"nested too deep", wrap(nested(PlistParser::kMaxDepth + 5))},
        {"depth hidden in a quoted attribute", wrap("<array x=\"/>\">" + nested(PlistParser::kMaxDepth + 5) + "</array>")},
        {"ten thousand levels", wrap(nested(10000))},
    };
    for (const Case& c : cases) {
        clearRecentLogLines();
        // Starts out holding 5, so the null check shows that a refusal clears the target and does
        // not just leave it alone.
        Value v(5);
        EXPECT_FALSE(PlistParser::parse(c.text, v, "bad.plist")) << c.what;
        EXPECT_TRUE(v.isNull()) << c.what;
        EXPECT_EQ(recentLogLines().size(), 1u) << c.what;
    }
    Value ok;
    // The accepted side of the limit, without which a parser refusing all nesting would pass the
    // cases above.
    EXPECT_TRUE(PlistParser::parse(wrap(nested(PlistParser::kMaxDepth - 1)), ok, "deep but fine"));
}

TEST(PlistParser, MissingFileGivesAnEmptyDictionary) {
    EXPECT_TRUE(PlistParser::dictionaryFromFile("/no/such/file.plist").empty());
}

}  // namespace
