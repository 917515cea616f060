// Pictures from bytes (decoder chosen by extension, decode hook applied), sprites from files,
// rects and sheet frames, and the fallbacks for missing or damaged pictures.
#include "render/Sprite.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "RenderTestWorld.h"
#include "core/Animation.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "render/Screenshot.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

using namespace eng;
using rendertest::near;
using rendertest::pixelAt;

namespace {

// Nothing drawn leaves the canvas at kBack, so the tests check for that colour wherever a sprite
// must not reach.
const Color4B kRed(230, 20, 20, 255);
const Color4B kBlue(20, 20, 230, 255);
const Color4B kBack(0, 0, 0, 255);

// Each test writes its own picture files, makes sprites from them and reads single pixels of a
// screenshot, with offsets counted from the sprite's centre.
class SpriteTest : public rendertest::RenderWorld {
protected:
    // Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
    // string, not an error.
    std::string bytesOf(const std::string& name) {
        std::ifstream in(full(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Draws one sprite alone at the centre of a 720 x 1280 canvas, shot at full size.
    SDL_Surface* shotOf(Sprite* s) {
        // Every call builds a new scene and moves the sprite to the canvas centre, so any position
        // set earlier is lost. The caller owns the returned surface and must free it.
        Scene* scene = Scene::create();
        s->setPosition(360, 640);
        scene->addChild(s);
        return renderSceneToSurface(scene, 720, 1280);
    }
    // Colour at an offset (points, y up) from the canvas centre.
    static Color4B around(SDL_Surface* shot, float dx, float dy) {
        // Surface rows count downwards while offsets count upwards, hence the minus: an offset of
        // (0, 8) reads column 360, row 632.
        return pixelAt(shot, static_cast<int>(360 + dx), static_cast<int>(640 - dy));
    }
};

TEST_F(SpriteTest, PicturesLoadByExtensionOrGiveAnEmptySprite) {
    solid("ok.png", 30, 20, kRed);
    {
        // 17 x 9 differs from the 30 x 20 of the PNG, so the size alone tells which picture was
        // loaded.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 17, 9, 32, SDL_PIXELFORMAT_RGB24);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 10));
        ASSERT_EQ(IMG_SaveJPG(s, full("ok.jpg").c_str(), 90), 0);
        ASSERT_EQ(SDL_SaveBMP(s, full("picture.bmp").c_str()), 0);
        SDL_FreeSurface(s);
    }
    const std::string pngBytes = bytesOf("ok.png");
    // The first half still starts with a valid PNG signature, so this covers data that ends early,
    // unlike garbage.png, which fails from its first byte.
    file("truncated.png", pngBytes.substr(0, pngBytes.size() / 2));
    file("empty.png", "");
    file("png-named.jpg", pngBytes);  // never sniffed: the JPEG decoder refuses PNG bytes
    file("garbage.png", std::string(200, '\x7f'));

    struct Case {
        const char* name;
        bool loads;
        Size size;
    };
    const Case cases[] = {
        {"ok.png", true, Size(30, 20)},    {"ok.jpg", true, Size(17, 9)},
        {"truncated.png", false, Size()},  {"empty.png", false, Size()},
        {"png-named.jpg", false, Size()},  {"garbage.png", false, Size()},
        {"picture.bmp", false, Size()},    {"missing.png", false, Size()},
        {"", false, Size()},
    };
    // The log is emptied before each case, so the count below belongs to this file alone. The BMP
    // is a valid picture and must still fail, because its extension has no decoder here.
    for (const Case& c : cases) {
        clearRecentLogLines();
        Sprite* s = Sprite::create(c.name);
        // Creation never gives null here, even for an empty name: a failed load shows as a missing
        // texture and a zero size, with the anchor still in the middle.
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->getTexture() != nullptr, c.loads) << c.name;
        EXPECT_EQ(s->getContentSize(), c.size) << c.name;
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.name;
        if (!c.loads) {
            EXPECT_EQ(recentLogLines().size(), 1u) << c.name << ": one line per failure";
            // Drawing the empty sprite draws nothing and does not crash.
            SDL_Surface* shot = shotOf(s);
            EXPECT_PRED3(near, around(shot, 0, 0), kBack, 0) << c.name;
            SDL_FreeSurface(shot);
        }
    }
}

TEST_F(SpriteTest, PictureBytesPassThroughTheDecodeHook) {
    // A picture scrambled by XOR on disk loads only because the hook unscrambles it.
    std::string bytes = bytesOf(solid("plain.png", 12, 34, kRed));
    // XOR undoes itself when applied twice with the same key: the first PNG byte 0x89 becomes 0xD3
    // on disk, and 0xD3 ^ 0x5A is 0x89 again.
    for (char& c : bytes) c = static_cast<char>(c ^ 0x5A);
    file("scrambled.png", bytes);
    // Without the hook the file must fail; otherwise the success further down would prove nothing.
    EXPECT_EQ(Sprite::create("scrambled.png")->getTexture(), nullptr);
    // Empties the cache between the two attempts, so the second one cannot be answered from
    // anything kept by the first.
    TextureCache::getInstance()->removeAllTextures();

    FileUtils::getInstance()->setEnableDataCrypto("png", 0x5A);
    // The hook works in place and leaves the length alone, since XOR does not change it. It uses
    // the key it is handed, so the picture loads only if the value set for "png" arrives here.
    FileUtils::getInstance()->setDataDecodeFun([](const std::string&, unsigned char* b, uint32_t* n, uint32_t key) {
        for (uint32_t i = 0; i < *n; ++i) b[i] ^= static_cast<unsigned char>(key);
    });
    Sprite* s = Sprite::create("scrambled.png");
    // Taken out before the assertion, because a failing ASSERT returns at once and would leave the
    // hook in the shared FileUtils for later tests.
    FileUtils::getInstance()->setDataDecodeFun(nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(12, 34));
}

TEST_F(SpriteTest, TextureCacheSharesOneTexturePerFile) {
    solid("a.png", 4, 4, kRed);
    Texture2D* t = TextureCache::getInstance()->addImage("a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("a.png"), t);
    EXPECT_EQ(TextureCache::getInstance()->addImage(full("a.png")), t) << "full path and name are one key";
    EXPECT_EQ(Sprite::create("a.png")->getTexture(), t);
    // Four requests, by name, by full path and through a sprite, must have left a single entry.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
    TextureCache::getInstance()->removeTexture(t);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("a.png"), nullptr);
    // A file that was missing loads once it exists.
    EXPECT_EQ(TextureCache::getInstance()->addImage("late.png"), nullptr);
    // The failed lookup just before must not be remembered, or the file written now would stay
    // unloadable under this name.
    solid("late.png", 2, 2, kRed);
    EXPECT_NE(TextureCache::getInstance()->addImage("late.png"), nullptr);
}

TEST_F(SpriteTest, RectsFlipsAndFramesShowTheRightPixels) {
    // 40 x 20: left half red, right half blue.
    png("halves.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
    struct Case {
        const char* what;
        // A function rather than a ready sprite, so each one is created inside the loop, just
        // before it is checked.
        std::function<Sprite*()> make;
        Size size;
        Color4B left, right;  // colours 10 points left and right of the sprite's centre
    };
    const Case cases[] = {
        {"whole picture", [] { return Sprite::create("halves.png"); }, Size(40, 20), kRed, kBlue},
        {"flipped", [] {
             Sprite* s = Sprite::create("halves.png");
             s->setFlippedX(true);
             return s;
         }, Size(40, 20), kBlue, kRed},
        {"right half only", [] { return Sprite::create("halves.png", Rect(20, 0, 20, 20)); }, Size(20, 20), kBlue, kBlue},
    };
    for (const Case& c : cases) {
        Sprite* s = c.make();
        EXPECT_EQ(s->getContentSize(), c.size) << c.what;
        SDL_Surface* shot = shotOf(s);
        // Six points stay inside even the 20 wide sprite, which reaches 10 points to each side.
        // For the whole picture, drawn from x 340 to 380, they hit columns 14 (red) and 26 (blue).
        EXPECT_PRED3(near, around(shot, -6, 0), c.left, 8) << c.what;
        EXPECT_PRED3(near, around(shot, 6, 0), c.right, 8) << c.what;
        SDL_FreeSurface(shot);
    }
}

TEST_F(SpriteTest, RotatedAndTrimmedSheetFramesDrawUpright) {
    // The 20 x 10 picture (left red, right blue) is stored turned clockwise at (30, 0) of the sheet:
    // a 10 x 20 region whose top half is red.
    png("sheet.png", 64, 64, [](int x, int y) {
        // Turning the picture clockwise moves its left edge to the top, so red fills rows 0 to 9
        // and blue rows 10 to 19.
        if (x >= 30 && x < 40 && y < 20) return y < 10 ? kRed : kBlue;
        return Color4B(0, 0, 0, 0);
    });
    Texture2D* sheet = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    // The rect gives the upright size, 20 x 10, although the region covers 10 x 20 in the sheet;
    // the flag says it is turned.
    SpriteFrame* rotated = SpriteFrame::create(sheet, Rect(30, 0, 20, 10), true, Vec2::ZERO, Size(20, 10));
    SDL_Surface* shot = shotOf(Sprite::createWithSpriteFrame(rotated));
    EXPECT_PRED3(near, around(shot, -5, 0), kRed, 8);
    EXPECT_PRED3(near, around(shot, 5, 0), kBlue, 8);
    // Upright, the picture reaches 5 points above the centre. Drawn as stored it would reach 10
    // and colour this pixel.
    EXPECT_PRED3(near, around(shot, 0, 8), kBack, 0) << "drawn 10 points high, not 20";
    SDL_FreeSurface(shot);

    // Trimmed: a 20 x 10 picture inside a 60 x 60 original, moved 15 points right of the centre.
    SpriteFrame* trimmed = SpriteFrame::create(sheet, Rect(30, 0, 20, 10), true, Vec2(15, 0), Size(60, 60));
    Sprite* s = Sprite::createWithSpriteFrame(trimmed);
    // The content size is that of the untrimmed original, not of the stored part.
    EXPECT_EQ(s->getContentSize(), Size(60, 60));
    shot = shotOf(s);
    // The 20 wide picture is centred at +15 and so spans +5 to +25: red up to +15, blue after it,
    // and nothing at -5.
    EXPECT_PRED3(near, around(shot, 10, 0), kRed, 8);
    EXPECT_PRED3(near, around(shot, 20, 0), kBlue, 8);
    EXPECT_PRED3(near, around(shot, -5, 0), kBack, 0);
    SDL_FreeSurface(shot);
}

TEST_F(SpriteTest, FramesByNameAndFrameAnimation) {
    // The two pictures differ in size, so the content size shows which frame is displayed.
    solid("one.png", 10, 10, kRed);
    solid("two.png", 30, 30, kBlue);
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFrame(SpriteFrame::createWithTexture(TextureCache::getInstance()->addImage("one.png")), "one");
    cache->addSpriteFrame(SpriteFrame::createWithTexture(TextureCache::getInstance()->addImage("two.png")), "two");

    Sprite* s = Sprite::createWithSpriteFrameName("one");
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    Sprite* missing = Sprite::createWithSpriteFrameName("nope");
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getContentSize(), Size::ZERO);

    Scene* scene = Scene::create();
    scene->addChild(s);
    Director::getInstance()->runWithScene(scene);
    std::vector<SpriteFrame*> frames{cache->getSpriteFrameByName("one"), cache->getSpriteFrameByName("two")};
    s->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
    // At 0.1 s a frame, "one" lasts until 0.1 and "two" until 0.2, so 0.15 falls in the middle of
    // the second frame. Showing it must also resize the sprite.
    app_->step(0.15f);
    EXPECT_TRUE(s->isFrameDisplayed(cache->getSpriteFrameByName("two")));
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
}

}  // namespace
