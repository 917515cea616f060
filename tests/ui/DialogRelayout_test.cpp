// A dialog open while the window changes shape is laid out on the new canvas at once: each of
// its parts stands where a dialog built on that canvas puts it, taller, wider and back, and it
// is the same dialog, with its state.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GameConfigClass.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "gameplay/GameOverClass.h"
#include "gameplay/GameReliveDialogClass.h"
#include "gameplay/GameSetLayerClass.h"
#include "hud/RewardCoinsClass.h"
#include "state/GameDataClass.h"
#include "support/CanvasPlaces.h"
#include "ui/CalibrationLayerClass.h"
#include "ui/EvaluationDialog.h"
#include "ui/ExitDialogClass.h"
#include "ui/LanguageSetSceneClass.h"
#include "ui/SignInDialogClass.h"
#include "ui/StagedUiWorld.h"

namespace {

using trevalon_test::expectSamePlaces;
using trevalon_test::placesUnder;
using trevalon_test::setWindowFrame;

struct DialogCase {
    const char* name;
    std::function<eng::Node*(eng::Scene*)> open;  // opens the dialog on the scene: the node it shows
};

template <class T>
std::function<eng::Node*(eng::Scene*)> added(std::function<T*()> make, int z = 110) {
    return [make, z](eng::Scene* s) -> eng::Node* {
        T* dialog = make();
        s->addChild(dialog, z);
        return dialog;
    };
}

TEST(DialogRelayout, ADialogOpenWhileTheWindowChangesShapeStandsAsIfBuiltOnTheNewCanvas) {
    GameConfigClass::setDesignDeviceSize(eng::Size(720.0f, 1280.0f));
    const DialogCase cases[] = {
        {"pause layer",
         [](eng::Scene* s) -> eng::Node* {
             // Its buttons stand on a mask it puts on the scene.
             s->addChild(GameSetLayerClass::create(), 100);
             return s->getChildren().back();
         }},
        {"revive", added<GameReliveDialogClass>([] { return GameReliveDialogClass::create(2, false); }, 10)},
        {"settlement", added<GameOverClass>([] { return GameOverClass::create(42, 40, "Song", "Artist", 2); })},
        {"sign-in", added<SignInDialogClass>([] { return SignInDialogClass::create(); })},
        {"exit", added<ExitDialogClass>([] { return ExitDialogClass::create(); })},
        {"rating", added<EvaluationDialog>([] { return EvaluationDialog::create(); })},
        {"coin offer", added<RewardCoinsClass>([] { return RewardCoinsClass::create(); })},
        {"language list", added<LanguageSetSceneClass>([] { return LanguageSetSceneClass::create(); })},
        {"calibration", added<CalibrationLayerClass>([] {
             // With the sound on, the copy built beside it would take over its click track (there
             // is one), and the ring of whichever still listens would pulse, changing its size.
             GameDataClass::getInstance()->setIsVoiceEnable(false);
             return CalibrationLayerClass::create();
         })},
    };
    const struct {
        const char* name;
        float w, h;
    } frames[] = {{"taller", 450, 1000}, {"wider", 1280, 720}, {"back", 450, 800}};

    uitest::StagedUiWorld world;
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        setWindowFrame(450, 800);
        eng::Node* open = c.open(world.scene());
        open->retain();
        world.app().step(3.0f);
        for (const auto& frame : frames) {
            SCOPED_TRACE(std::string(c.name) + ", " + frame.name);
            setWindowFrame(frame.w, frame.h);
            world.app().stepFrames(1);
            // The same dialog built on this canvas beside it.
            eng::Node* built = c.open(world.scene());
            world.app().step(3.0f);
            EXPECT_GT(expectSamePlaces(placesUnder(open), placesUnder(built)), 3);
            built->removeFromParent();
        }
        EXPECT_NE(open->getParent(), nullptr) << "the dialog stays open";
        open->removeFromParent();
        open->release();
        world.scene()->removeAllChildren();
    }
}

}  // namespace
