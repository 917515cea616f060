// The play scene's screens as a player sees them, in every shipped language and two window shapes: the
// HUD mid-run, the revive dialog, the settlement with two crowns and the pause layer. Every text
// must lie inside the window and every button's text inside its button, and read against what is
// behind it (at 720 x 1280). The pictures are
// written under $TREVALON_SHOT_DIR when it is set (for looking at them), else to a scratch
// folder that is removed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/Director.h"
#include "data/LanguageType.h"
#include "gameplay/BoardTestWorld.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "kit/MySprite.h"
#include "render/Label.h"
#include "render/Screenshot.h"
#include "support/TextContrast.h"

namespace {

using playscene_test::PlaySceneWorld;
using playscene_test::noRun;
using playscene_test::Player;

// Whether a label is on screen now: its whole chain visible, some opacity left after the
// ancestors that cascade theirs, and not shrunk to nothing (a button popping in from scale 0).
bool isShown(const eng::Label* label) {
    if (label->getDisplayedOpacity() == 0) return false;
    for (const eng::Node* n = label; n != nullptr; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0.0f || n->getScaleY() == 0.0f) return false;
    }
    return true;
}

// Texts on screen that run out of the window or out of the button they sit on, as "text:
// reason"; every label looked at goes into *checked. A parent at opacity 0 that does not cascade
// it still shows its children, so those are looked at too.
void findCutTexts(const eng::Node* node, const eng::Size& window, std::vector<std::string>* out,
                  std::set<const eng::Node*>* checked = nullptr) {
    if (!node->isVisible()) return;
    if (const auto* label = dynamic_cast<const eng::Label*>(node);
        label != nullptr && !label->getString().empty() && isShown(label)) {
        if (checked) checked->insert(label);
        const eng::Size s = label->getContentSize();
        const eng::Vec2 lo = label->convertToWorldSpace(eng::Vec2(0, 0));
        const eng::Vec2 hi = label->convertToWorldSpace(eng::Vec2(s.width, s.height));
        if (lo.x < -0.5f || hi.x > window.width + 0.5f || lo.y < -0.5f || hi.y > window.height + 0.5f) {
            out->push_back(label->getString() + ": outside the window");
        }
        if (const auto* button = dynamic_cast<const MySprite*>(label->getParent())) {
            const float room = button->getContentSize().width;
            if (s.width * label->getScaleX() > room * 0.96f) out->push_back(label->getString() + ": wider than its button");
        }
    }
    for (const eng::Node* child : node->getChildren()) findCutTexts(child, window, out, checked);
}

// Steps the world frame by frame for `seconds`, looking at every text on screen in every frame,
// so a text that pops in late is looked at the moment it shows (and every frame after).
void stepLookingAtTexts(PlaySceneWorld& world, float seconds, std::set<std::string>* cut,
                        std::set<const eng::Node*>* checked) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int f = 0; f < frames; ++f) {
        world.app().stepFrames(1);
        std::vector<std::string> now;
        findCutTexts(world.scene(), eng::Director::getInstance()->getVisibleSize(), &now, checked);
        cut->insert(now.begin(), now.end());
    }
}

// The label of the button called `name` under node (nullptr when there is none).
const eng::Node* buttonLabel(const eng::Node* node, const std::string& name) {
    if (node->getName() == name) return node->getChildByName("label");
    for (const eng::Node* child : node->getChildren())
        if (const eng::Node* found = buttonLabel(child, name)) return found;
    return nullptr;
}

// The process id in the scratch folder's name keeps test processes running side by side from
// writing over each other's pictures.
std::filesystem::path shotDir() {
    if (const char* dir = std::getenv("TREVALON_SHOT_DIR"); dir != nullptr && *dir != 0) return dir;
    return std::filesystem::temp_directory_path() / ("trevalon-shots-" + std::to_string(::getpid()));
}

TEST(GameSceneShotsTest, PlayScreensFitInEveryLanguageAndWindowShape) {
    const std::filesystem::path dir = shotDir();
    std::filesystem::create_directories(dir);
    struct Language {
        int type;
        const char* name;
    };
    const Language languages[] = {{kLanguageEnglish, "en"}, {kLanguageChinese, "zh"},  {kLanguageJapanese, "ja"},
                                  {kLanguageRussian, "ru"}, {kLanguageFrench, "fr"},   {kLanguageGerman, "de"},
                                  {kLanguageSpanish, "es"}};
    const int sizes[][2] = {{720, 1280}, {1080, 2340}};
    const char* screens[] = {"hud", "revive", "settlement", "pause"};
    for (const auto& size : sizes) {
        for (const Language& language : languages) {
            for (const char* screen : screens) {
                const std::string name = std::string(screen) + "-" + language.name + "-" + std::to_string(size[0]) + "x" +
                                         std::to_string(size[1]);
                SCOPED_TRACE(name);
                Player player;
                player.language = language.type;
                player.frameWidth = size[0];
                player.frameHeight = size[1];
                player.coins = 1250;
                PlaySceneWorld world(player);
                GameSceneClass* scene = world.scene();
                ASSERT_NE(scene, nullptr);
                world.app().step(1.5f);
                const std::string what = screen;
                if (what == "hud") {
                    board_test::Finger finger(world.app(), world.board());
                    finger.down();
                    for (int f = 0; f < 150; ++f) {
                        const float x = board_test::nextTileX(world.board());
                        if (x >= 0) finger.aimAt(x);
                        world.app().stepFrames(1);
                    }
                    finger.up();
                    world.app().stepFrames(1);
                } else if (what == "revive" || what == "settlement") {
                    if (what == "revive") {
                        world.app().tap(360, 200);
                        ASSERT_TRUE(world.stepUntil(
                            [&] { return scene->getChildByName("GameReliveDialogClass") != nullptr; }, 60));
                    } else {
                        SongRecordModel* record = SongRecordManagerClass::getInstance()->getCurPlaySong();
                        BoardAccess::setLevelAndScore(world.board(), 0, 1288);
                        BoardAccess::setProgress(world.board(), 2 * (record->getTilesNum() / 3),
                                                 record->getTilesNum());
                        scene->gameOverCallBack_fuc();
                    }
                    // "No, thanks" and the settlement's plain reward pop in after two seconds.
                    std::set<std::string> cut;
                    std::set<const eng::Node*> checked;
                    stepLookingAtTexts(world, what == "revive" ? 2.6f : 3.0f, &cut, &checked);
                    for (const std::string& c : cut) ADD_FAILURE() << c << " (while popping in or after)";
                    const eng::Node* late = buttonLabel(scene, what == "revive" ? "noBtn" : "goldReceiveSp");
                    ASSERT_NE(late, nullptr);
                    EXPECT_TRUE(checked.count(late)) << "the late button's text was never seen on screen";
                } else {
                    eng::Node* pause = scene->getChildByName("mBackBtn_n");
                    ASSERT_NE(pause, nullptr);
                    const eng::Vec2 at = playscene_test::worldCentre(pause);
                    world.app().tap(at.x, at.y);
                    world.app().step(0.5f);
                    ASSERT_NE(scene->getChildByName("mBgLayer"), nullptr);
                }
                std::vector<std::string> cut;
                findCutTexts(scene, eng::Director::getInstance()->getVisibleSize(), &cut);
                for (const std::string& c : cut) ADD_FAILURE() << c;
                // Every text reads against what is drawn behind it (4.5 : 1).
                if (size[0] == 720) {
                    for (const auto& t : trevalon_test::measureTextContrast(scene, size[0], size[1])) {
                        EXPECT_GE(t.ratio, 4.5) << "\"" << t.text << "\" (" << int(t.colour.r) << "," << int(t.colour.g)
                                                << "," << int(t.colour.b) << ") on (" << int(t.background.r) << ","
                                                << int(t.background.g) << "," << int(t.background.b) << ")";
                    }
                }
                const std::string file = (dir / (name + ".png")).string();
                ASSERT_TRUE(eng::saveSceneScreenshot(scene, file, size[0], size[1]));
                EXPECT_GT(std::filesystem::file_size(file), 10000u);
            }
        }
    }
    if (std::getenv("TREVALON_SHOT_DIR") == nullptr) std::filesystem::remove_all(dir);
}

}  // namespace
