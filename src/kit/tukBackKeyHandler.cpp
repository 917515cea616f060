/*
 * Turns a release of the Back key into a call of a node's own callback, through a keyboard
 * listener bound to that node. The button form builds on the plain one: its callback presses the
 * close button when it can be pressed and takes the key either way. Both use the same walk up the
 * parents to pass over what is hidden.
 */
#include "kit/tukBackKeyHandler.h"

#include <memory>

#include "core/Director.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerKeyboard.h"
#include "core/KeyCode.h"
#include "core/Node.h"
#include "kit/MySprite.h"

eng::EventListenerKeyboard* tuk_AddBackKeyHandler_fuc(eng::Node* node, tukBackKeyCallback callback) {
    if (node == nullptr || !callback) return nullptr;
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [node, callback = std::move(callback)](eng::KeyCode key, eng::Event* event) {
        if (key != eng::KeyCode::KEY_BACK || !tuk_IsShownWithAncestors_fuc(node)) return;
        // The callback may remove node (and so this listener): keep what it needs alive.
        node->retain();
        // Run from a local copy, because the captured one goes with the listener if the callback
        // removes the node.
        const tukBackKeyCallback call = callback;
        if (call()) event->stopPropagation();
        node->release();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               node);
    return listener;
}

eng::EventListenerKeyboard* tuk_AddBackKeyButton_fuc(eng::Node* node, MySprite* closeButton) {
    if (closeButton != nullptr) closeButton->retain();
    // Shared by the copies of the callback; the last one lets the button go.
    std::shared_ptr<MySprite> button(closeButton, [](MySprite* b) {
        // A shared_ptr built with a deleter calls it for a null pointer too, so a null button has
        // to be let through here.
        if (b != nullptr) b->release();
    });
    return tuk_AddBackKeyHandler_fuc(node, [button]() {
        if (button != nullptr && button->isEnabled() && button->isRunning() &&
            tuk_IsShownWithAncestors_fuc(button.get())) {
            button->activate(0.0f);
        }
        return true;
    });
}

bool tuk_IsShownWithAncestors_fuc(const eng::Node* node) {
    if (node == nullptr) return false;
    for (const eng::Node* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
