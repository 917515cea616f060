#pragma once
// Finding a node by name anywhere below another, for tests that look into a scene.
#include <string>

#include "core/Node.h"

namespace trevalon_test {

/// The first descendant of node (drawing order) named name, or null.
inline eng::Node* findNamed(eng::Node* node, const std::string& name) {
    if (node == nullptr) return nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* deeper = findNamed(child, name)) return deeper;
    }
    return nullptr;
}

}  // namespace trevalon_test
