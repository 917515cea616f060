#include "kit/tukCanvasLayout.h"

#include <vector>

#include "core/Node.h"

void tuk_LayoutTreeForCanvas_fuc(eng::Node* root, const eng::Size& canvas) {
    if (root == nullptr) return;
    root->retain();  // a layout may take the node off its parent
    if (auto* layout = dynamic_cast<tukCanvasLayout*>(root)) layout->layoutForCanvas_fuc(canvas);
    // A copy: a child's layout may change its parent's children.
    const std::vector<eng::Node*> children(root->getChildren().begin(), root->getChildren().end());
    for (eng::Node* child : children) child->retain();
    for (eng::Node* child : children) {
        tuk_LayoutTreeForCanvas_fuc(child, canvas);
        child->release();
    }
    root->release();
}

void tuk_FollowPlace_fuc(eng::Node* node, const eng::Vec2& was, const eng::Vec2& now) {
    if (node != nullptr) node->setPosition(node->getPosition() + (now - was));
}
