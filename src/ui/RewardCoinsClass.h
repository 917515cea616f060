#pragma once
// The advert coin reward: a small panel offering 200 coins for a rewarded video. Placeholder.
#include "core/Node.h"

class RewardCoinsClass : public eng::Node {
  public:
    /// A new autoreleased offer; never null.
    static RewardCoinsClass* create();

  protected:
    RewardCoinsClass() = default;
};
