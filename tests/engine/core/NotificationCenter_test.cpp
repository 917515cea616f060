// Observers added and removed while a notification is being posted.
#include "core/NotificationCenter.h"

#include <string>
#include <vector>

#include "core/Integer.h"
#include "support/RefLeakCheck.h"

using namespace eng;

namespace {

using NotificationCenterTest = trevalon::testsupport::RefLeakTest;

TEST_F(NotificationCenterTest, PostsToObserversOfTheNameWithTheObject) {
    auto* nc = NotificationCenter::getInstance();
    int a, b;
    std::vector<int> got;
    nc->addObserver(
        &a, [&](Ref* o) { got.push_back(o ? static_cast<Integer*>(o)->getValue() : -1); }, "gold_up");
    nc->addObserver(
        &b, [&](Ref*) { got.push_back(100); }, "star_up");
    nc->postNotification("gold_up", Integer::create(7));
    nc->postNotification("gold_up");
    nc->postNotification("nobody");
    EXPECT_EQ(got, (std::vector<int>{7, -1}));
    // The same (target, name) again replaces the old observer instead of doubling it.
    nc->addObserver(
        &a, [&](Ref*) { got.push_back(8); }, "gold_up");
    nc->postNotification("gold_up");
    EXPECT_EQ(got, (std::vector<int>{7, -1, 8}));
    nc->removeAllObservers(&a);
    nc->postNotification("gold_up");
    EXPECT_EQ(nc->observerCount("gold_up"), 0u);
    EXPECT_EQ(nc->observerCount("star_up"), 1u);
}

TEST_F(NotificationCenterTest, ObserversChangedDuringAPost) {
    // a removes itself and c; b adds d. Expected: a, b run; c never; d from the next post on.
    auto* nc = NotificationCenter::getInstance();
    int a, b, c, d;
    std::vector<std::string> log;
    nc->addObserver(
        &a,
        [&](Ref*) {
            log.push_back("a");
            nc->removeObserver(&a, "n");
            nc->removeAllObservers(&c);
        },
        "n");
    bool added = false;
    nc->addObserver(
        &b,
        [&](Ref*) {
            log.push_back("b");
            if (!added)
                nc->addObserver(
                    &d, [&](Ref*) { log.push_back("d"); }, "n");
            added = true;
        },
        "n");
    nc->addObserver(
        &c, [&](Ref*) { log.push_back("c"); }, "n");
    nc->postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    nc->postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d"}));
}

}  // namespace
