#pragma once
// The home screen: backdrop, the record disc with the current song, the song list, top bar and
// the home dialogs. Placeholder shape: the full scene replaces it.
#include "app/CSceneExClass.h"

class HomeSceneClass : public CSceneExClass {
  public:
    /// A new autoreleased home scene with its view built; never null.
    static HomeSceneClass* create();

  protected:
    HomeSceneClass() = default;
};
