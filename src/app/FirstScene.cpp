/*
 * Start-up depends only on this function, not on SplashSceneClass.
 */
#include "app/FirstScene.h"

#include "app/SplashSceneClass.h"

eng::Scene* createFirstScene_fuc() { return SplashSceneClass::create(); }
