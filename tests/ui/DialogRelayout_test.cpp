// A dialog open while the window changes shape is laid out on the new canvas at once: each of
// its parts stands where a dialog built on that canvas puts it, taller, wider and back, and it
// is the same dialog, with its state.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "app/GameConfigClass.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "gameplay/GameOverClass.h"
#include "gameplay/GameReliveDialogClass.h"
#include "gameplay/GameSetLayerClass.h"
#include "hud/RewardCoinsClass.h"
#include "state/GameDataClass.h"
#include "ui/CalibrationLayerClass.h"
#include "ui/EvaluationDialog.h"
#include "ui/ExitDialogClass.h"
#include "ui/LanguageSetSceneClass.h"
#include "ui/SignInDialogClass.h"
#include "ui/StagedUiWorld.h"

namespace {

// Every node under root by its path of names and child places, at its world position; not
// those in motion (a pulse, a spinner, a shine that goes on and on) nor what stands on them.
void collectPlaces(const eng::Node* node, const std::string& path, std::map<std::string, eng::Vec2>* out) {
    int i = 0;
    for (const eng::Node* child : node->getChildren()) {
        const std::string at = path + "/" + std::to_string(i++) + child->getName();
        if (child->getNumberOfRunningActions() > 0) continue;
        (*out)[at] = child->convertToWorldSpace(eng::Vec2());
        collectPlaces(child, at, out);
    }
}

struct DialogCase {
    const char* name;
    std::function<eng::Node*(eng::Scene*)> open;  // opens the dialog on the scene: the node it shows
};

void setFrame(float w, float h) {
    eng::Director::getInstance()->setFrameSize(w, h);
    GameConfigClass::getInstance()->readaptToFrame_fuc();
}

std::map<std::string, eng::Vec2> placesUnder(const eng::Node* root) {
    std::map<std::string, eng::Vec2> places;
    places[""] = root->convertToWorldSpace(eng::Vec2());
    collectPlaces(root, "", &places);
    return places;
}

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
        setFrame(450, 800);
        eng::Node* open = c.open(world.scene());
        open->retain();
        world.app().step(3.0f);
        for (const auto& frame : frames) {
            SCOPED_TRACE(std::string(c.name) + ", " + frame.name);
            setFrame(frame.w, frame.h);
            world.app().stepFrames(1);
            // The same dialog built on this canvas beside it.
            eng::Node* built = c.open(world.scene());
            world.app().step(3.0f);
            const std::map<std::string, eng::Vec2> relaid = placesUnder(open), fresh = placesUnder(built);
            int compared = 0;
            for (const auto& [path, at] : fresh) {
                const auto it = relaid.find(path);
                if (it == relaid.end()) continue;
                ++compared;
                EXPECT_NEAR(it->second.x, at.x, 0.5f) << path;
                EXPECT_NEAR(it->second.y, at.y, 0.5f) << path;
            }
            EXPECT_GT(compared, 3);
            built->removeFromParent();
        }
        EXPECT_NE(open->getParent(), nullptr) << "the dialog stays open";
        open->removeFromParent();
        open->release();
        world.scene()->removeAllChildren();
    }
}

}  // namespace
