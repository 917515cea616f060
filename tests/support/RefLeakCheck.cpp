/*
 * Takes the live Ref count after SetUp's reset as the baseline, so Refs that outlast that reset
 * are not blamed on the test.
 */
#include "support/RefLeakCheck.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Ref.h"

namespace trevalon::testsupport {

void RefLeakTest::SetUp() {
    eng::Director::getInstance()->reset();
    baseline_ = eng::Ref::liveCount();
}

void RefLeakTest::TearDown() {
    eng::Director::getInstance()->reset();
    // Must come before the count: Refs still waiting in the pool would read as leaks.
    eng::AutoreleasePool::drain();
    EXPECT_EQ(eng::Ref::liveCount(), baseline_) << "Refs left alive by this test";
}

void RefLeakTest::stepFrames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->step(1.0f / 60.0f);
}

}  // namespace trevalon::testsupport
