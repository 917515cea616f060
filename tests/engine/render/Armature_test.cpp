// Armatures from our JSON subset: bones and their tree, movements interpolated over time, the
// movement events, and files with wrong types or broken bone trees.
#include "render/Armature.h"

#include <gtest/gtest.h>

#include <climits>

#include "RenderTestWorld.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "render/ArmatureAnimation.h"
#include "render/ArmatureData.h"
#include "render/ArmatureDataManager.h"
#include "render/Sprite.h"

using namespace eng;

namespace {

// The arm is listed before its parent, so the tree cannot be built in file order alone. "wave" has
// no key for y, and its first key has no opacity; the tests below rely on both gaps.
const char* kDancer = R"({
  "armature": {"name": "dancer", "bones": [
    {"name": "arm", "parent": "body", "picture": "arm.png", "x": 10, "y": 20, "rotation": 0, "z": 2},
    {"name": "body", "picture": "body.png", "x": 0, "y": 0, "scaleX": 2, "anchorX": 0.5, "anchorY": 0}
  ]},
  "movements": [
    {"name": "wave", "duration": 1.0, "loop": false, "frames": {
      "arm": [{"t": 0, "rotation": 0, "x": 10}, {"t": 1.0, "rotation": 90, "x": 30, "opacity": 0}]}},
    {"name": "spin", "duration": 0.5, "loop": true, "frames": {
      "body": [{"t": 0, "rotation": 0}, {"t": 0.5, "rotation": 360}]}}
  ]
})";

// Sets up a running scene and two images whose sizes the tests know. Armatures take the full
// route: JSON text is written to a file, the manager reads it, and an armature is created by name
// and put on stage, where stepping the app moves it.
class ArmatureTest : public rendertest::RenderWorld {
protected:
    void SetUp() override {
        RenderWorld::SetUp();
        solid("anim/arm.png", 8, 30, Color4B::WHITE);
        solid("anim/body.png", 40, 60, Color4B::WHITE);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // Every load writes to the same path, so a test that loads several times clears the manager in
    // between, or data of an earlier load could remain. The scene keeps the armature that is
    // returned.
    Armature* load(const std::string& json, const std::string& name) {
        file("anim/a.json", json);
        ArmatureDataManager::getInstance()->addArmatureFileInfo("anim/a.json");
        Armature* a = Armature::create(name);
        scene_->addChild(a);
        return a;
    }
    Scene* scene_ = nullptr;
};

// Works on its own copy of the text and puts the folder in front of the first match of each
// picture name, so "arm.png" becomes "anim/arm.png". That is enough for text that names each
// picture once, as kDancer does.
std::string withPictures(std::string json) {
    for (const char* pic : {"arm.png", "body.png"}) {
        const auto at = json.find(pic);
        if (at != std::string::npos) json.insert(at, "anim/");
    }
    return json;
}

TEST_F(ArmatureTest, BonesFormTheirTreeWithPictures) {
    Armature* a = load(withPictures(kDancer), "dancer");
    Node* body = a->getBone("body");
    Node* arm = a->getBone("arm");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getParent(), body) << "a child listed before its parent still hangs from it";
    EXPECT_EQ(body->getParent(), a);
    EXPECT_EQ(arm->getLocalZOrder(), 2);
    EXPECT_EQ(body->getScaleX(), 2);
    ASSERT_NE(a->getBonePicture("body"), nullptr);
    // The scale of 2 belongs to the bone; the picture below it still reports the size of its
    // image.
    EXPECT_EQ(a->getBonePicture("body")->getContentSize(), Size(40, 60));
    EXPECT_EQ(a->getBonePicture("body")->getAnchorPoint(), Vec2(0.5f, 0));
    // The arm's origin sits at (10, 20) of the body, whose x is doubled.
    EXPECT_EQ(arm->convertToWorldSpace(Vec2::ZERO), Vec2(20, 20));
    EXPECT_TRUE(a->getAnimation()->hasMovement("wave"));
    EXPECT_FALSE(a->getAnimation()->hasMovement("jump"));
}

TEST_F(ArmatureTest, MovementsInterpolateAndReportTheirEnd) {
    Armature* a = load(withPictures(kDancer), "dancer");
    std::vector<std::pair<MovementEventType, std::string>> events;
    a->getAnimation()->setMovementEventCallFunc(
        [&](Armature*, MovementEventType t, const std::string& name) { events.emplace_back(t, name); });
    ASSERT_TRUE(a->getAnimation()->play("wave"));
    app_->step(0.5f);
    Node* arm = a->getBone("arm");
    // Halfway through the 1 s movement the rotation is halfway from 0 to 90 and x halfway from 10
    // to 30. Opacity has no first key, so it starts at the full 255 and is near 127 here.
    EXPECT_NEAR(arm->getRotation(), 45, 2);
    EXPECT_NEAR(arm->getPositionX(), 20, 0.5f);
    EXPECT_NEAR(arm->getPositionY(), 20, 0.01f) << "fields without keyframes keep the setup pose";
    EXPECT_NEAR(arm->getOpacity(), 127, 5);
    app_->step(1.0f);
    // The step goes past the end of the movement, and the pose must stop exactly on the last
    // keyframe instead of running on.
    EXPECT_FLOAT_EQ(arm->getRotation(), 90);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    // Two events and no more: a movement that does not loop reports no LOOP_COMPLETE.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, MovementEventType::START);
    EXPECT_EQ(events[1].first, MovementEventType::COMPLETE);
    EXPECT_EQ(events[1].second, "wave");

    events.clear();
    a->getAnimation()->play("spin");
    app_->step(1.1f);
    int loops = 0;
    for (const auto& e : events) loops += e.first == MovementEventType::LOOP_COMPLETE;
    // 1.1 s passes the end of the 0.5 s loop twice, at 0.5 and at 1.0, even though it is asked for
    // in one step.
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(a->getAnimation()->isPlaying());

    // The complete callback may remove the armature it belongs to.
    a->getAnimation()->setMovementEventCallFunc([](Armature* self, MovementEventType t, const std::string&) {
        // This takes the armature off the scene while its own animation is still reporting, so the
        // animation must get through the rest of the step without relying on the scene to keep it
        // alive.
        if (t == MovementEventType::COMPLETE) self->removeFromParent();
    });
    a->getAnimation()->play("wave");
    app_->step(1.2f);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, WrongTypesAndBrokenTreesFallBack) {
    struct Case {
        const char* what;
        const char* json;
        int bones;             // bones built (-1: nothing defined)
        bool hasWave;
    };
    // Each row pairs a faulty file with what must be left of it. A bad entry costs only itself
    // where the rest can be used; without a usable armature and name nothing is defined.
    const Case cases[] = {
        {"not JSON", "{\"armature\": ", -1, false},
        {"array at the top", "[1, 2, 3]", -1, false},
        {"armature is a number", R"({"armature": 5})", -1, false},
        {"no name", R"({"armature": {"bones": []}})", -1, false},
        {"bones of wrong types",
         R"({"armature": {"name": "x", "bones": [5, {"name": 7}, {"name": "ok", "x": "far", "scaleX": true, "z": []}]},
             "movements": [{"name": "wave", "duration": "long", "loop": "yes",
                            "frames": {"ok": [{"t": "soon", "rotation": 10}, 3], "gone": 5}}]})",
         1, true},
        {"parent cycle and unknown parent",
         R"({"armature": {"name": "x", "bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"},
                                                  {"name": "c", "parent": "nobody"}, {"name": "c"}]}})",
         3, false},
        {"numbers beyond the float range",
         R"({"armature": {"name": "x", "bones": [{"name": "ok", "x": 1e300}]},
             "movements": [{"name": "wave", "duration": 1e300, "frames": {"ok": [{"t": 0, "rotation": 10, "x": -3e90}]}}]})",
         1, true},
        {"movements not a list", R"({"armature": {"name": "x", "bones": [{"name": "a"}]}, "movements": {}})", 1, false},
    };
    for (const Case& c : cases) {
        // Every row uses the name "x", so without this a file that defines nothing would find the
        // armature of the row before.
        ArmatureDataManager::getInstance()->clear();
        clearRecentLogLines();
        Armature* a = load(c.json, "x");
        // Even when nothing is defined under the name, create hands back an armature that can be
        // asked and stepped.
        ASSERT_NE(a, nullptr) << c.what;
        // Falling back has to leave a trace in the log, whatever the fault.
        EXPECT_GE(recentLogLines().size(), 1u) << c.what;
        // An armature without data counts as -1, which keeps it apart from one with zero bones. In
        // the wrong-types row the 5 and the bone named 7 drop out, leaving 1; in the cycle row the
        // second "c" is dropped, leaving 3.
        EXPECT_EQ(a->getArmatureData() ? static_cast<int>(a->getArmatureData()->bones.size()) : -1, c.bones) << c.what;
        EXPECT_EQ(a->getAnimation()->hasMovement("wave"), c.hasWave) << c.what;
        EXPECT_FALSE(a->getAnimation()->play("missing")) << c.what;
        if (c.hasWave) {
            EXPECT_TRUE(a->getAnimation()->play("wave"));
            app_->step(0.2f);
            // The only usable keyframe sets rotation 10, so that pose holds at any time, even
            // where the duration is text or too large for a float.
            EXPECT_FLOAT_EQ(a->getBone("ok")->getRotation(), 10) << c.what;
            EXPECT_FLOAT_EQ(a->getBone("ok")->getPositionX(), 0) << "a wrong type keeps the default";
        }
        if (c.bones > 1) {
            // Bones in a cycle or with an unknown parent must still be built and found by name,
            // not lost with the broken link.
            for (const auto& b : a->getArmatureData()->bones) EXPECT_NE(a->getBone(b.name), nullptr) << c.what;
        }
        a->removeFromParent();
    }
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo("anim/none.json"));
}

// A z beyond the int range saturates; one beyond the float range keeps the default, like every
// number that does not fit a float.
TEST(ArmatureDataTest, BoneOrderBeyondTheIntRangeSaturates) {
    const struct {
        const char* z;
        int expected;
    } cases[] = {{"2.9", 2}, {"-3", -3}, {"1e30", INT_MAX}, {"-1e30", INT_MIN}, {"1e300", 0}};
    // 2.9 is cut to 2. 1e30 fits a float but not an int, and converting it directly would be
    // undefined in C++, so it stops at the limit. 1e300 does not even fit a float and leaves the
    // default 0.
    for (const auto& c : cases) {
        std::vector<ArmatureData> parsed;
        const std::string json =
            std::string(R"({"armature": {"name": "x", "bones": [{"name": "a", "z": )") + c.z + "}]}}";
        ASSERT_EQ(parseArmatureJson(json, "z.json", parsed), 1) << c.z;
        ASSERT_EQ(parsed[0].bones.size(), 1u);
        EXPECT_EQ(parsed[0].bones[0].z, c.expected) << c.z;
    }
}

TEST(ArmatureDataTest, KeyframeNumbersBeyondTheFloatRangeAreLeftOut) {
    // Interpolating from 1 towards an infinite rotation would give NaN right at the first keyframe.
    std::vector<ArmatureData> parsed;
    ASSERT_EQ(parseArmatureJson(R"({"armature": {"name": "x", "bones": [{"name": "a"}]},
                                    "movements": [{"name": "m", "frames": {"a": [{"t": 0, "rotation": 1},
                                                                               {"t": 2, "rotation": 3e90}]}}]})",
                                "range.json", parsed),
              1);
    const auto& frames = parsed[0].movements.at(0).frames.at("a");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].has & BoneFrame::Rotation);
    // Each keyframe notes in has which fields it sets. The unusable rotation clears only its own
    // bit; the keyframe stays in the list with its time.
    EXPECT_FALSE(frames[1].has & BoneFrame::Rotation);
    // The movement gives no duration, so it lasts until its latest keyframe, at 2 s.
    EXPECT_FLOAT_EQ(parsed[0].movements[0].duration, 2);
}

}  // namespace
