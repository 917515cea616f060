#include "kit/tukBackKeyHandler.h"

#include "core/Director.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerKeyboard.h"
#include "core/KeyCode.h"
#include "core/Node.h"

eng::EventListenerKeyboard* tuk_AddBackKeyHandler_fuc(eng::Node* node, tukBackKeyCallback callback) {
    if (node == nullptr || !callback) return nullptr;
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [node, callback = std::move(callback)](eng::KeyCode key, eng::Event* event) {
        if (key != eng::KeyCode::KEY_BACK || !tuk_IsShownWithAncestors_fuc(node)) return;
        // The callback may remove node (and so this listener): keep what it needs alive.
        node->retain();
        const tukBackKeyCallback call = callback;
        if (call()) event->stopPropagation();
        node->release();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               node);
    return listener;
}

bool tuk_IsShownWithAncestors_fuc(const eng::Node* node) {
    if (node == nullptr) return false;
    for (const eng::Node* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
