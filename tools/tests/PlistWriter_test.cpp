// What the generator writes must read back through the engine's plist reader unchanged.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "PlistWriter.h"
#include "render/PlistParser.h"

TEST(PlistWriter, WritesWhatTheEnginesReaderReadsBack) {
    rapidjson::Document d;
    // The characters &, < and > are markup in XML, so this file name survives the round trip only
    // if the writer escapes them.
    d.Parse(R"({"maxParticles": 60, "speed": 260.5, "textureFileName": "a&b<c>.png", "on": true, "off": false,
                "frames": {"x.png": {"frame": "{{2,2},{10,20}}"}}, "list": [1, 2.5, "s"]})");
    ASSERT_TRUE(d.IsObject());
    eng::Value v;
    // Stops the test on a failed parse, since the lookups below need a filled map.
    ASSERT_TRUE(eng::PlistParser::parse(artgen::PlistWriter::toXml(d), v, "test"));
    const eng::ValueMap& m = v.asValueMap();
    EXPECT_EQ(m.at("maxParticles").asInt(), 60);
    EXPECT_FLOAT_EQ(m.at("speed").asFloat(), 260.5f);
    EXPECT_EQ(m.at("textureFileName").asString(), "a&b<c>.png");
    EXPECT_TRUE(m.at("on").asBool());
    EXPECT_FALSE(m.at("off").asBool());
    EXPECT_EQ(m.at("frames").asValueMap().at("x.png").asValueMap().at("frame").asString(), "{{2,2},{10,20}}");
    // The size is asserted first because indexing element 2 of a shorter vector would be
    // undefined.
    ASSERT_EQ(m.at("list").asValueVector().size(), 3u);
    EXPECT_EQ(m.at("list").asValueVector()[2].asString(), "s");
}
