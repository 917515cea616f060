// Lenient conversions of plist-like values.
#include "core/Value.h"

#include <gtest/gtest.h>

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

TEST(ValueTest, LenientConversionsTable) {
    struct Case {
        Value v;
        int i;
        double d;
        bool b;
        const char* s;
    };
    const Case cases[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(true), 1, 1.0, true, "true"},
        {Value(-7), -7, -7.0, true, "-7"},
        {Value(2.5), 2, 2.5, true, "2.5"},
        {Value(0.1f), 0, 0.1, true, "0.1"},  // a float keeps the decimal it was written as
        {Value("12"), 12, 12.0, true, "12"},
        {Value(" 3.75"), 3, 3.75, true, " 3.75"},
        {Value("abc"), 0, 0.0, false, "abc"},
        {Value("false"), 0, 0.0, false, "false"},
        {Value("1e30"), 2147483647, 1e30, true, "1e30"},
        {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
    };
    // Text is read as a number where it can be, so "12" is true and "abc" is false. Fractions are
    // cut off (2.5 gives 2), 1e30 stops at the largest int, and a container reads as zero, false
    // and empty text.
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.asInt(), c.i) << c.s;
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d) << c.s;
        EXPECT_EQ(c.v.asBool(), c.b) << c.s;
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(ValueTest, NestedContainersCopyDeeplyAndSelfAssignSafely) {
    ValueMap m;
    m["frames"] = Value(ValueVector{Value("a.png"), Value(2)});
    m["size"] = Value(ValueMap{{"w", Value(10)}});
    Value root(m);
    Value copy = root;
    copy.asValueMap()["size"].asValueMap()["w"] = Value(99);
    // The write went two maps deep into the copy; an inner map shared between the two would show
    // 99 here.
    EXPECT_EQ(root.asValueMap().at("size").asValueMap().at("w").asInt(), 10);
    EXPECT_EQ(copy.asValueMap().at("frames").asValueVector().at(0).asString(), "a.png");
    EXPECT_NE(root, copy);

    // Assigning a value held inside this very value.
    root = root.asValueMap().at("frames");
    // The source lives inside the map that the assignment replaces, so its contents must be
    // secured before the old map goes. Both elements have to survive.
    ASSERT_EQ(root.getType(), Value::Type::VECTOR);
    EXPECT_EQ(root.asValueVector().size(), 2u);

    // Reading the wrong kind gives an empty container; the mutable form converts.
    const Value text("x");
    EXPECT_TRUE(text.asValueMap().empty());
    Value fill("x");
    // Asking a text for its mutable list turns the value itself into a list, so the push lands in
    // fill and not in a temporary.
    fill.asValueVector().push_back(Value(1));
    EXPECT_EQ(fill.getType(), Value::Type::VECTOR);
}

}  // namespace
