#pragma once
// The root of a node tree that the Director runs. Its content size is the visible size.
#include "core/Node.h"

namespace eng {

class Scene : public Node {
  public:
    /// A new autoreleased scene sized to Director::getVisibleSize().
    static Scene* create();

  protected:
    Scene();
};

}  // namespace eng
