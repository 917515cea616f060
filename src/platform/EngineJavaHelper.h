#pragma once
// The engine's own Java helper class of the host activity.

class EngineJavaHelper {
  public:
    /// Tells the host which touch index the game follows (the play scene passes 0 on entering).
    /// Nothing happens when the method is missing.
    static void setTouchIndex(int index);
};
