#pragma once
// Where every node under a screen stands in the world, by its path of child places and names:
// to compare a screen laid out again on a new canvas with a copy of it built on that canvas.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/GameConfigClass.h"
#include "core/Director.h"
#include "core/Node.h"

namespace trevalon_test {

using Places = std::map<std::string, eng::Vec2>;

/// The window takes frame w x h and the game its canvas, as on a resize.
inline void setWindowFrame(float w, float h) {
    eng::Director::getInstance()->setFrameSize(w, h);
    GameConfigClass::getInstance()->readaptToFrame_fuc();
}

/// Every node under node at its world position, keyed from path. Unless withMoving, not those in
/// motion (a pulse, a spinner, a shine that goes on and on) nor what stands on them.
inline void collectPlaces(const eng::Node* node, const std::string& path, bool withMoving, Places* out) {
    int i = 0;
    for (const eng::Node* child : node->getChildren()) {
        const std::string at = path + "/" + std::to_string(i++) + child->getName();
        if (!withMoving && child->getNumberOfRunningActions() > 0) continue;
        (*out)[at] = child->convertToWorldSpace(eng::Vec2());
        collectPlaces(child, at, withMoving, out);
    }
}

/// root ("") and everything under it, as collectPlaces.
inline Places placesUnder(const eng::Node* root, bool withMoving = false) {
    Places places;
    places[""] = root->convertToWorldSpace(eng::Vec2());
    collectPlaces(root, "", withMoving, &places);
    return places;
}

/// Expects each place of fresh that relaid has too within half a point; the number compared.
inline int expectSamePlaces(const Places& relaid, const Places& fresh) {
    int compared = 0;
    for (const auto& [path, at] : fresh) {
        const auto it = relaid.find(path);
        if (it == relaid.end()) continue;
        ++compared;
        EXPECT_NEAR(it->second.x, at.x, 0.5f) << path;
        EXPECT_NEAR(it->second.y, at.y, 0.5f) << path;
    }
    return compared;
}

}  // namespace trevalon_test
