#include "ui/HomeDialogKit.h"

#include "core/ActionInterval.h"
#include "core/Node.h"

void homeDialogPopIn(eng::Node* node) {
    if (node == nullptr) return;
    node->setScale(0.0f);
    node->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)}));
}

void homeDialogClose(eng::Node* dialog, std::initializer_list<std::function<void(eng::Node*)>> callbacks,
                     eng::Node* arg) {
    if (dialog == nullptr) return;
    dialog->retain();
    // The list holds copies, so a callback may clear or replace the one it was copied from.
    for (const auto& cb : callbacks)
        if (cb) cb(arg);
    dialog->removeFromParent();
    dialog->release();
}
