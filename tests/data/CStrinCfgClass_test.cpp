/*
 * Writes language files into a test directory, loads them through the shared text table and looks
 * up keys. The table is a singleton that keeps its texts from one load to the next, so a case may
 * rely on earlier loads or must first set the values it compares. The last test checks by itself
 * the nesting limit for XML text.
 */
#include "data/CStrinCfgClass.h"

#include <gtest/gtest.h>

#include <string>

#include "data/LanguageFixture.h"
#include "data/XmlDepthCheck.h"

namespace {

class CStrinCfgClassTest : public ::testing::Test {
  protected:
    // The path has to be set first, because the load call takes no argument and reads whichever
    // file was set last.
    bool load(const std::string& relative) {
        CStrinCfgClass::setStringFile_fuc(relative);
        return CStrinCfgClass::getInstance()->loadString_fuc();
    }
    datatest::LanguageFixture fx_;
};

TEST_F(CStrinCfgClassTest, ReadsItemsAndAnswersKeyWhenMissing) {
    fx_.texts("english",
              "<item key=\"coin\" value=\"Coins\"/>\n<item key=\"quote\" value=\"a &amp; &quot;b&quot;\"/>\n"
              "<item key=\"empty\" value=\"\"/>\n<item key=\"uni\" value=\"Münze 金币\"/>\n");
    ASSERT_TRUE(load("language/english/strMap.xml"));
    // A key without an entry comes back as its own name, while a key stored with an empty value
    // gives an empty text. XML entities arrive decoded.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {{"coin", "Coins"},     {"quote", "a & \"b\""},         {"empty", ""},
                 {"uni", "Münze 金币"}, {"no_such_key", "no_such_key"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(getLocalString_fuc(c.key), c.text) << c.key;
    }
}

// Loading merges instead of replacing: the French file overwrites "coin", yet "only_de" from the
// German one survives.
TEST_F(CStrinCfgClassTest, LaterFileAddsToEarlierTexts) {
    fx_.texts("german", "<item key=\"coin\" value=\"Münzen\"/><item key=\"only_de\" value=\"Nur\"/>");
    fx_.texts("french", "<item key=\"coin\" value=\"Pièces\"/>");
    ASSERT_TRUE(load("language/german/strMap.xml"));
    ASSERT_TRUE(load("language/french/strMap.xml"));
    EXPECT_EQ(getLocalString_fuc("coin"), "Pièces");
    EXPECT_EQ(getLocalString_fuc("only_de"), "Nur");
}

TEST_F(CStrinCfgClassTest, DamagedTextFilesLeaveTextsAsTheyWere) {
    // Opens 20000 elements and closes none, so the text is both extremely deep and malformed.
    const std::string deep = std::string("<string>") + [] {
        std::string s;
        for (int i = 0; i < 20000; ++i) s += "<a>";
        return s;
    }();
    // Here read is the expected load result, and it can be true with nothing changed: items
    // lacking a key or value are skipped without failing the file. The binary case passes its
    // length of 10 because its two trailing zero bytes would otherwise be cut off.
    const struct {
        const char* name;
        std::string bytes;
        bool read;
        const char* coin;  // text of "coin" afterwards
    } cases[] = {
        {"not XML", "coin=Coins", false, "Old"},
        {"truncated", "<string><item key=\"coin\" value=\"Ne", false, "Old"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), false, "Old"},
        {"empty", "", false, "Old"},
        {"wrong root", "<strings><item key=\"coin\" value=\"New\"/></strings>", false, "Old"},
        {"deep nesting", deep, false, "Old"},
        {"missing attributes", "<string><item key=\"coin\"/><item value=\"x\"/><item/></string>", true,
         "Old"},
        {"other children ignored",
         "<string><entry key=\"coin\" value=\"No\"/><g><item key=\"coin\" value=\"No\"/></g>"
         "<item key=\"coin\" value=\"New\"/></string>",
         true, "New"},
        {"only the first root read", "<string/><string><item key=\"coin\" value=\"No\"/></string>", true,
         "Old"},
    };
    for (const auto& c : cases) {
        // Puts "coin" back to "Old" before each case, since an earlier one may have left "New" in
        // the shared table.
        fx_.texts("english", "<item key=\"coin\" value=\"Old\"/>");
        ASSERT_TRUE(load("language/english/strMap.xml"));
        fx_.asset("language/bad/strMap.xml", c.bytes);
        EXPECT_EQ(load("language/bad/strMap.xml"), c.read) << c.name;
        EXPECT_EQ(getLocalString_fuc("coin"), c.coin) << c.name;
    }
    EXPECT_FALSE(load("language/none/strMap.xml"));
    EXPECT_EQ(getLocalString_fuc("coin"), "Old");
}

TEST(XmlDepthCheckTest, CountsElementNesting) {
    // Self-closing elements add no level, so <a/> has depth 0 and <a><b><c/></b></a> has 2. Tags
    // inside quotes, comments or CDATA do not count, nor does a tag cut off before its closing
    // bracket.
    const struct {
        const char* xml;
        int depth;  // deepest nesting
    } cases[] = {
        {"", 0},
        {"<a/>", 0},
        {"<a></a>", 1},
        {"<?xml version=\"1.0\"?><!DOCTYPE a><a><b><c/></b></a>", 2},
        {"<a><b></b><b></b></a>", 2},
        {"<a x=\"<b>\" y='>'><b/></a>", 1},
        {"<a><!-- <b><c><d> --><![CDATA[<b><c><d>]]></a>", 1},
        {"<a><b><c><d>", 4},
        {"<a><b", 1},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(isXmlDepthWithin_fuc(c.xml, c.depth)) << c.xml;
        // Passing at the depth and failing one below it pins the exact number; at depth 0 there is
        // no lower limit to try.
        if (c.depth > 0) {
            EXPECT_FALSE(isXmlDepthWithin_fuc(c.xml, c.depth - 1)) << c.xml;
        }
    }
}

}  // namespace
