/*
 * Checks which Java method signatures JavaSignature can read and which argument lists it lets
 * through. The first test parses a table of texts and compares validity, parameter types and
 * result; the second holds one parsed signature against several argument lists.
 */
#include "platform/JavaSignature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::JavaSignature;
using platform::JavaType;

namespace {

TEST(JavaSignature, ParsesTheToolkitTypesAndRejectsOthers) {
    struct Case {
        const char* text;
        bool valid;
        std::vector<JavaType> parameters;
        JavaType result;
    };
    // Rejected texts cover a missing or unclosed parameter list, void as a parameter, a missing or
    // doubled result, another class and an array.
    const std::vector<Case> cases = {
        {"()V", true, {}, JavaType::Void},
        {"(Z)V", true, {JavaType::Boolean}, JavaType::Void},
        {"(Ljava/lang/String;I)V", true, {JavaType::String, JavaType::Int}, JavaType::Void},
        {"(Ljava/lang/String;)J", true, {JavaType::String}, JavaType::Long},
        {"(IJFD)Ljava/lang/String;",
         true,
         {JavaType::Int, JavaType::Long, JavaType::Float, JavaType::Double},
         JavaType::String},
        {"", false, {}, JavaType::Void},
        {"V", false, {}, JavaType::Void},
        {"(I", false, {}, JavaType::Void},
        {"(V)V", false, {}, JavaType::Void},
        {"()", false, {}, JavaType::Void},
        {"()VV", false, {}, JavaType::Void},
        {"(Ljava/lang/Object;)V", false, {}, JavaType::Void},
        {"([I)V", false, {}, JavaType::Void},
    };
    for (const Case& c : cases) {
        const JavaSignature sig(c.text);
        EXPECT_EQ(sig.isValid(), c.valid) << c.text;
        // Rows marked invalid skip the type checks, so their Void is only filler.
        if (!c.valid) continue;
        EXPECT_EQ(sig.parameters(), c.parameters) << c.text;
        EXPECT_EQ(sig.result(), c.result) << c.text;
    }
}

TEST(JavaSignature, ChecksArgumentKinds) {
    const JavaSignature sig("(Ljava/lang/String;I)V");
    EXPECT_TRUE(sig.acceptsArgs({std::string("a"), int32_t{1}}));
    EXPECT_FALSE(sig.acceptsArgs({std::string("a")}));
    EXPECT_FALSE(sig.acceptsArgs({std::string("a"), int64_t{1}}));
    EXPECT_FALSE(sig.acceptsArgs({int32_t{1}, std::string("a")}));
}

}  // namespace
