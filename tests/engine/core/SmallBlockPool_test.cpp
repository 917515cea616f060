// Recycled blocks: what is given back is handed out again, per size class and thread, within the
// kept-bytes bound; engine objects and node names ride on it.
#include "core/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/Actions.h"
#include "core/AutoreleasePool.h"
#include "core/Node.h"

using eng::SmallBlockPool;

namespace {

TEST(SmallBlockPoolTest, AGivenBackBlockIsHandedOutAgainForItsOwnSizeClassOnly) {
    if (!SmallBlockPool::recycles()) GTEST_SKIP() << "sanitizer build: every block goes to the system";
    enum Expect { kSame, kOther, kSystem };
    struct Case {
        std::size_t freed, asked;
        Expect expect;
    };
    // 16-byte classes up to 256 bytes, powers of two above; the largest go to the system.
    const Case cases[] = {{40, 40, kSame},   {40, 48, kSame},    {48, 33, kSame},   {48, 49, kOther},
                          {300, 512, kSame}, {600, 1024, kSame}, {600, 1025, kOther},
                          {SmallBlockPool::kLargestBlock + 1, SmallBlockPool::kLargestBlock + 1, kSystem}};
    for (const Case& c : cases) {
        void* a = SmallBlockPool::allocate(c.freed);
        SmallBlockPool::deallocate(a, c.freed);
        void* b = SmallBlockPool::allocate(c.asked);
        // The kept block of another class stays on its list, so b cannot be it.
        if (c.expect == kSame) {
            EXPECT_EQ(a, b) << c.freed << " then " << c.asked;
        }
        if (c.expect == kOther) {
            EXPECT_NE(a, b) << c.freed << " then " << c.asked;
        }
        std::memset(b, 0xA5, c.asked);  // all of it is usable
        SmallBlockPool::deallocate(b, c.asked);
    }
}

TEST(SmallBlockPoolTest, KeepsAtMostItsBoundPerClassAndBlocksMayComeBackFromAnotherThread) {
    if (!SmallBlockPool::recycles()) GTEST_SKIP() << "sanitizer build: every block goes to the system";
    const std::size_t size = 4096;
    const std::size_t bound = std::max(SmallBlockPool::kKeptBlocksPerClass, SmallBlockPool::kKeptBytesPerClass / size);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < bound * 3; ++i) blocks.push_back(SmallBlockPool::allocate(size));
    const std::size_t before = SmallBlockPool::keptBlocks();
    for (void* b : blocks) SmallBlockPool::deallocate(b, size);
    EXPECT_LE(SmallBlockPool::keptBlocks() - before, bound);

    // Made here, given back on a worker, whose own free list takes them and is emptied at exit.
    std::vector<void*> handed;
    for (int i = 0; i < 100; ++i) handed.push_back(SmallBlockPool::allocate(64));
    std::size_t keptThere = 0;
    std::thread worker([&] {
        for (void* b : handed) SmallBlockPool::deallocate(b, 64);
        keptThere = SmallBlockPool::keptBlocks();
        void* again = SmallBlockPool::allocate(64);
        EXPECT_EQ(again, handed.back());
        SmallBlockPool::deallocate(again, 64);
    });
    worker.join();
    EXPECT_EQ(keptThere, 100u);
}

// A class whose list runs dry fetches a few more blocks with the one asked for, and prepare()
// fills every small class ahead: either way the objects that follow take kept blocks.
TEST(SmallBlockPoolTest, ADryClassAndAPreparedOneHandOutKeptBlocksToTheObjectsThatFollow) {
    if (!SmallBlockPool::recycles()) GTEST_SKIP() << "sanitizer build: every block goes to the system";
    struct Case {
        std::size_t bytes;
        bool prepared;
    };
    // A class no other test here uses when not prepared, so its list starts empty.
    const Case cases[] = {{200, false}, {40, true}, {700, true}, {3000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<void*> held;
        if (c.prepared) {
            SmallBlockPool::prepare();
        } else {
            held.push_back(SmallBlockPool::allocate(c.bytes));  // the list was empty: more came with it
        }
        const std::size_t kept = SmallBlockPool::keptBlocks();
        ASSERT_GT(kept, 0u);
        held.push_back(SmallBlockPool::allocate(c.bytes));
        EXPECT_EQ(SmallBlockPool::keptBlocks(), kept - 1) << "taken from the kept blocks";
        for (void* b : held) SmallBlockPool::deallocate(b, c.bytes);
    }
}

TEST(SmallBlockPoolTest, EngineObjectsOfOneSizeReuseTheBlocksOfTheOnesBefore) {
    if (!SmallBlockPool::recycles()) GTEST_SKIP() << "sanitizer build: every block goes to the system";
    // Deleted through the base pointer: the block goes back under the object's own size, and
    // the next object of that size takes it instead of a new one.
    eng::Action* a = eng::MoveBy::create(1.0f, eng::Vec2(1, 0));
    const void* block = a;
    eng::AutoreleasePool::drain();
    const std::size_t kept = SmallBlockPool::keptBlocks();
    eng::Action* b = eng::MoveBy::create(2.0f, eng::Vec2(0, 1));
    EXPECT_EQ(static_cast<const void*>(b), block);
    EXPECT_EQ(SmallBlockPool::keptBlocks(), kept - 1);
    eng::AutoreleasePool::drain();
    EXPECT_EQ(SmallBlockPool::keptBlocks(), kept);
}

TEST(SmallBlockPoolTest, NodeNamesAreSharedAndStayRightPastTheSharedSet) {
    eng::Node* parent = eng::Node::create();
    parent->retain();
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    const std::string name = "a name longer than fifteen letters";
    a->setName(name);
    b->setName(name);
    EXPECT_EQ(&a->getName(), &b->getName());
    parent->addChild(a);
    // Far more distinct names than the shared set keeps: each still reads back as set.
    std::vector<eng::Node*> many;
    for (int i = 0; i < 5000; ++i) {
        eng::Node* n = eng::Node::create();
        n->setName("node number " + std::to_string(i) + " of many");
        parent->addChild(n);
        many.push_back(n);
    }
    for (int i = 0; i < 5000; i += 499) EXPECT_EQ(many[i]->getName(), "node number " + std::to_string(i) + " of many");
    EXPECT_EQ(parent->getChildByName("node number 4999 of many"), many.back());
    EXPECT_EQ(parent->getChildByName(name), a);
    many.back()->setName("");
    EXPECT_EQ(many.back()->getName(), "");
    parent->release();
    eng::AutoreleasePool::drain();
}

}  // namespace
