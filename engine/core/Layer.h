#pragma once
// A full-screen grouping node: content size = the visible size, anchor (0,0).
#include "core/Node.h"

namespace eng {

class Layer : public Node {
  public:
    /// A new autoreleased layer sized to Director::getVisibleSize().
    static Layer* create();

  protected:
    Layer();
};

}  // namespace eng
