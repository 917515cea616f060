#pragma once
// Stand-in first scene until the splash scene exists: a dark full-screen layer ("background")
// with a centred notice ("notice").
#include "app/CSceneExClass.h"

class PendingSplashSceneClass : public CSceneExClass {
public:
    /// A new autoreleased scene with its view built; never nullptr.
    static PendingSplashSceneClass* create();

    void initUI() override;

protected:
    PendingSplashSceneClass() = default;
};
