// The JSON picture of the world: classes, transforms, pictures, texts and settings.
#include "testing/SceneDump.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>

#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "kit/CSceneExClass.h"
#include "render/ImageDecoder.h"
#include "render/Label.h"
#include "render/ProgressTimer.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"
#include "services/UserDefault.h"
#include "support/TestDataDir.h"
#include "testing/HeadlessApp.h"

namespace {

namespace fs = std::filesystem;

using trevalon_test::testDataDir;

// An asset root holding one small picture, made before the world exists.
std::string makeAssetRoot(const fs::path& root) {
    fs::create_directories(root / "pics");
    // Width and height differ, so a dump that swapped them would fail the size checks.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 10, 10, 255));
    eng::savePng(s, (root / "pics" / "dot.png").string());
    SDL_FreeSurface(s);
    // Handing the path back lets the call stand directly in the initialiser of app_.
    return root.string();
}

class SceneDumpTest : public ::testing::Test {
protected:
    // The cache outlives the world; textures left in it would outlive the test.
    void TearDown() override { eng::TextureCache::getInstance()->removeAllTextures(); }
    // Must stay above app_, whose initialiser uses this path twice.
    fs::path root_ = testDataDir();
    // The arguments are evaluated before the constructor runs, so the picture is on disk by the
    // time the app starts.
    eng::testing::HeadlessApp app_{makeAssetRoot(root_), (root_ / "data").string(), 2};
};

TEST_F(SceneDumpTest, TreeCarriesWhatTestsLookFor) {
    // A derived scene class, so the dump has to name the object's real class and not its base.
    auto* scene = CSceneExClass::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(24, 26, 38, 255)), -1, "background");
    scene->addChild(eng::Label::createWithSystemFont("notice", "", 20), 0, "notice");
    auto* holder = eng::Node::create();
    // Shifted and scaled so that positions inside the holder differ from positions in the world.
    holder->setPosition(100, 50);
    holder->setScale(2.0f);
    scene->addChild(holder, 3, "holder");
    auto* dot = eng::Sprite::create("pics/dot.png");
    dot->setPosition(10, 10);
    dot->setRotation(90);
    dot->setOpacity(128);
    dot->setTag(77);
    holder->addChild(dot, -1, "dot");
    // The quote mark in this text, and the quotes and line break in the setting below, would break
    // the JSON if they were written without escaping.
    auto* hidden = eng::Label::createWithSystemFont("x\"y", "", 20);
    hidden->setVisible(false);
    holder->addChild(hidden, 0, "quote");
    auto* bar = eng::ProgressTimer::create(eng::Sprite::create("pics/dot.png"));
    bar->setPercentage(40);
    // Added last but with z 0, so drawing order and order of adding differ: the bar must come
    // before the holder.
    scene->addChild(bar, 0, "bar");
    eng::Director::getInstance()->runWithScene(scene);
    eng::UserDefault::getInstance()->setStringForKey("name \"ü\"", "v\n2");

    rapidjson::Document doc;
    const std::string json = eng::testing::dumpWorldJson();
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
    // No frame has been stepped, yet the scene is already in the dump: the picture does not depend
    // on a frame having run.
    EXPECT_EQ(doc["frames"].GetUint64(), 0u);
    const auto& root = doc["scene"];
    EXPECT_STREQ(root["class"].GetString(), "CSceneExClass");

    // Children in drawing order: background (z -1), notice (0), bar (0, added later), holder (3).
    const auto& kids = root["children"].GetArray();
    ASSERT_EQ(kids.Size(), 4u);
    EXPECT_STREQ(kids[0]["name"].GetString(), "background");
    EXPECT_STREQ(kids[0]["class"].GetString(), "LayerColor");
    EXPECT_STREQ(kids[2]["name"].GetString(), "bar");
    EXPECT_STREQ(kids[2]["class"].GetString(), "ProgressTimer");
    // The bar was given no file itself; the name comes from the sprite it was made with.
    EXPECT_STREQ(kids[2]["picture"].GetString(), "pics/dot.png");
    EXPECT_DOUBLE_EQ(kids[2]["percentage"].GetDouble(), 40.0);

    const auto& holderJson = kids[3];
    EXPECT_EQ(holderJson["z"].GetInt(), 3);
    const auto& inner = holderJson["children"].GetArray();
    // The dot has z -1 and the label z 0, so the dot is the first of the two.
    ASSERT_EQ(inner.Size(), 2u);
    const auto& dotJson = inner[0];
    EXPECT_STREQ(dotJson["class"].GetString(), "Sprite");
    EXPECT_STREQ(dotJson["picture"].GetString(), "pics/dot.png");
    // (10, 10) inside a parent at (100, 50) scaled by 2.
    EXPECT_FLOAT_EQ(dotJson["x"].GetFloat(), 120.0f);
    // 50 + 2 x 10 = 70; the dot's own y of 10 would mean that the parent was left out.
    EXPECT_FLOAT_EQ(dotJson["y"].GetFloat(), 70.0f);
    // The size is the node's own: 4 x 2 as in the picture, not the 8 x 4 it covers under the
    // holder's scale.
    EXPECT_FLOAT_EQ(dotJson["width"].GetFloat(), 4.0f);
    EXPECT_FLOAT_EQ(dotJson["height"].GetFloat(), 2.0f);
    EXPECT_FLOAT_EQ(dotJson["rotation"].GetFloat(), 90.0f);
    EXPECT_EQ(dotJson["opacity"].GetInt(), 128);
    EXPECT_EQ(dotJson["tag"].GetInt(), 77);
    EXPECT_EQ(dotJson["z"].GetInt(), -1);
    // Keys appear only where they apply: a sprite has no text, and the label below has no picture.
    EXPECT_FALSE(dotJson.HasMember("text"));
    const auto& labelJson = inner[1];
    EXPECT_STREQ(labelJson["text"].GetString(), "x\"y");
    // A hidden node is still listed, with its flag, so a test can tell hidden from absent.
    EXPECT_FALSE(labelJson["visible"].GetBool());
    EXPECT_FALSE(labelJson.HasMember("picture"));

    // Reading key and value back unchanged shows that the escaping works in both places.
    EXPECT_STREQ(doc["settings"]["name \"ü\""].GetString(), "v\n2");
}

// The app exists here but no scene was ever run. The dump must still be a valid document with a
// null scene, and a null node gives the bare JSON word.
TEST_F(SceneDumpTest, NoSceneIsNull) {
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(eng::testing::dumpWorldJson().c_str()).HasParseError());
    EXPECT_TRUE(doc["scene"].IsNull());
    EXPECT_EQ(eng::testing::dumpNodeJson(nullptr), "null");
}

}  // namespace
