/*
 * Keeps blocks of pictures sinking past while the node is on stage. Entering starts two blocks,
 * one a full window height up and one half way up. The first belongs to a chain in which each call
 * builds a block, sends it down and books the next call; the second is a single extra. Blocks
 * remove themselves when their sequence ends, and leaving the stage cancels the pending call.
 */
#include "hud/BgTxDialogClass.h"

#include <cmath>
#include <string>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/Random.h"
#include "kit/tukUIKit.h"
#include "render/Sprite.h"

namespace {
const char* const kNextKey = "bgTxNext";
}

BgTxDialogClass* BgTxDialogClass::create() {
    auto* n = new BgTxDialogClass();
    n->autorelease();
    return n;
}

eng::Node* BgTxDialogClass::addTxBlockNode() {
    eng::Random& random = eng::Random::shared();
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    eng::Node* block = eng::Node::create();
    block->setContentSize(window);
    const int count = random.intIn(14, 20);
    int kindOne = 0;
    for (int i = 0; i < count; ++i) {
        int kind = 2;
        // Kind 1 can be drawn only until it fills half the count, rounded down; after that the
        // rest are kind 2. With a count of 15 the limit is 7.
        if (kindOne < count / 2) kind = random.intIn(1, 2);
        if (kind == 1) ++kindOne;
        static const std::string kPictures[] = {"sorvak/bg/wenli_1.png", "sorvak/bg/wenli_2.png"};
        eng::Sprite* picture = tuk_CreateSprite_fuc(kPictures[kind == 1 ? 0 : 1]);
        // Even i goes left and odd i right, while i / 2 gives each pair one row. Before the random
        // shift, i = 0 and 1 sit at 0.2 of the window height and i = 18 and 19 at 2.0, so a block
        // reaches well above its own content size.
        const float column = (i % 2 == 1) ? 0.75f : 0.25f;
        const int dx = random.intIn(static_cast<int>(-0.25f * window.width), static_cast<int>(0.25f * window.width));
        const int dy = random.intIn(static_cast<int>(-0.1f * window.height), static_cast<int>(0.1f * window.height));
        picture->setPosition(eng::Vec2(column * window.width + static_cast<float>(dx),
                                       static_cast<float>(i / 2 + 1) * 0.2f * window.height + static_cast<float>(dy)));
        picture->setScale(random.realIn(0.3f, 1.4f));
        block->addChild(picture);
    }
    return block;
}

void BgTxDialogClass::sink(eng::Node* block, const eng::Vec2& start, float seconds) {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    block->setPosition(start);
    addChild(block);
    // The random wait keeps blocks from starting in step; RemoveSelf has to stay last, as it takes
    // the block off this node.
    block->runAction(eng::Sequence::create({eng::DelayTime::create(eng::Random::shared().realIn(0.0f, 1.0f)),
                                            eng::MoveTo::create(seconds, eng::Vec2(start.x, -1.5f * window.height)),
                                            eng::RemoveSelf::create()}));
}

void BgTxDialogClass::addNodeAtcion(float /*dt*/) {
    eng::Random& random = eng::Random::shared();
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    const float seconds = random.realIn(60.0f, 80.0f);
    sink(addTxBlockNode(), eng::Vec2(0.0f, window.height), seconds);
    // Shorter than the sinking time, so blocks overlap: with seconds at 70 the next one comes
    // after 42 to 45 s.
    const float next = std::floor(random.realIn(seconds, seconds + 5.0f)) * 0.6f;
    scheduleOnce([this](float t) { addNodeAtcion(t); }, next, kNextKey);
}

void BgTxDialogClass::onEnter() {
    eng::Node::onEnter();
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    addNodeAtcion(0.0f);
    sink(addTxBlockNode(), eng::Vec2(0.0f, window.height * 0.5f), eng::Random::shared().realIn(60.0f, 80.0f));
}

void BgTxDialogClass::onExit() {
    // The pending callback holds a bare this and would otherwise go on adding blocks off stage.
    unscheduleAllCallbacks();
    eng::Node::onExit();
}
