#include "app/FirstScene.h"

#include "app/PendingSplashSceneClass.h"

// The splash scene takes this place once it exists.
eng::Scene* createFirstScene_fuc() { return PendingSplashSceneClass::create(); }
