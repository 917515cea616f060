// The helper's argument lists when a Java method calls back into the game, which calls Java again.
#include "platform/CJavaHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestWorld.h"

namespace {

// Answers "nest(Ljava/lang/String;I)V": with n > 0 it first makes the nested call with n - 1
// (as a callback into the game would), then records the arguments it was given, read after the
// nested call returned.
class NestingJava : public platform::JavaCallInterface {
  public:
    bool callStatic(const std::string&, const std::string& method, const std::string&,
                    const platform::JavaArgs& args, platform::JavaValue*) override {
        if (method != "nest") return false;
        const int n = std::get<int32_t>(args[1]);
        if (n > 0) {
            const std::string inner = "level " + std::to_string(n - 1);
            CJavaHelper::getInstance()->callStaticVoidString_IntFunction("nest", inner.c_str(), n - 1);
        }
        seen.push_back(std::get<std::string>(args[0]) + " " + std::to_string(std::get<int32_t>(args[1])) + " of " +
                       std::to_string(args.size()));
        return true;
    }
    bool hasStaticMethod(const std::string&, const std::string& method, const std::string&) override {
        return method == "nest";
    }
    std::vector<std::string> seen;
};

TEST(CJavaHelper, NestedCallsLeaveTheArgumentsOfTheOuterCallsAlone) {
    PlatformTestWorld world;
    NestingJava java;
    platform::PlatformBridge::setCallInterface(&java);
    // Six levels: more than the helper keeps lists for, so the deepest calls use lists of their own.
    CJavaHelper::getInstance()->callStaticVoidString_IntFunction("nest", "level 6", 6);
    platform::PlatformBridge::setCallInterface(nullptr);
    EXPECT_EQ(java.seen, (std::vector<std::string>{"level 0 0 of 2", "level 1 1 of 2", "level 2 2 of 2",
                                                   "level 3 3 of 2", "level 4 4 of 2", "level 5 5 of 2",
                                                   "level 6 6 of 2"}));
}

}  // namespace
