#pragma once
// The scene that start-up runs first.
namespace eng {
class Scene;
}

/// A new autoreleased first scene of the game; never nullptr.
eng::Scene* createFirstScene_fuc();
