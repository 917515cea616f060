/*
 * Plays the grow-and-settle entrance of a dialog panel as one 0.2 s action.
 */
#include "ui/HomeDialogPop.h"

#include "core/ActionInterval.h"
#include "core/Node.h"

void homeDialogPopIn(eng::Node* node) {
    if (node == nullptr) return;
    node->setScale(0.0f);
    node->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)}));
}
