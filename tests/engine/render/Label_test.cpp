// Text labels: sizes known without a window (and the same with one), boxes, wrapping,
// alignment, the fallback font; digit-strip labels.
#include "render/Label.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "RenderTestWorld.h"
#include "backend/sdl/video/SdlRenderer.h"
#include "core/Scene.h"
#include "render/FontCache.h"
#include "render/LabelAtlas.h"
#include "render/Screenshot.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"

using namespace eng;
using rendertest::near;
using rendertest::pixelAt;

namespace {

class LabelTest : public rendertest::RenderWorld {
protected:
    // The bounds of the drawn glyph pixels in the label's node space, from a shot of the label
    // alone with its bottom-left corner at (100, 100).
    static Rect inkOf(Label* l) {
        Scene* scene = Scene::create();
        l->setAnchorPoint(Vec2::ZERO);
        l->setPosition(100, 100);
        scene->addChild(l);
        SDL_Surface* shot = renderSceneToSurface(scene, 720, 1280);
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x)
                if (pixelAt(shot, x, y).r > 128) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        SDL_FreeSurface(shot);
        l->removeFromParent();
        return Rect(static_cast<float>(x0 - 100), static_cast<float>(1280 - y1 - 100), static_cast<float>(x1 - x0),
                    static_cast<float>(y1 - y0));
    }

    void SetUp() override {
        RenderWorld::SetUp();
        // A font shipped with the assets, read through FileUtils like any asset.
        std::ifstream in(FontCache::kFallbackFont, std::ios::binary);
        // The file holds the same bytes as the fallback font, so a label that falls back has
        // exactly the size of one in font/sans.ttf. The missing-font test compares the two on that
        // ground.
        file("font/sans.ttf", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
};

TEST_F(LabelTest, SizeComesFromTheRenderedText) {
    Label* a = Label::createWithTTF("Score", "font/sans.ttf", 30);
    Label* b = Label::createWithTTF("Score: 12345", "font/sans.ttf", 30);
    Label* big = Label::createWithTTF("Score", "font/sans.ttf", 60);
    EXPECT_GT(a->getContentSize().width, 40);
    EXPECT_GT(a->getContentSize().height, 25);
    EXPECT_LT(a->getContentSize().height, 60);
    EXPECT_GT(b->getContentSize().width, a->getContentSize().width);
    // Twice the font size gives about twice the width; 1.7 leaves room for glyph rounding.
    EXPECT_GT(big->getContentSize().width, a->getContentSize().width * 1.7f);
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));

    const Size before = a->getContentSize();
    a->setString("Score: 12345");
    // Changing the text must give the same size as creating a label with that text, with nothing
    // left of the old one.
    EXPECT_EQ(a->getContentSize(), b->getContentSize());
    a->setString("");
    EXPECT_EQ(a->getContentSize(), Size::ZERO);
    // Empty text has no texture at all, so code that draws or measures a label must allow for null
    // here.
    EXPECT_EQ(a->getTexture(), nullptr);
    a->setString("Score");
    EXPECT_EQ(a->getContentSize(), before);
    EXPECT_EQ(a->getString(), "Score");
}

TEST_F(LabelTest, BoxesWrapAndAlignTheText) {
    const std::string text = "a long line of text that cannot fit in one row";
    Label* line = Label::createWithTTF(text, "font/sans.ttf", 24);
    Label* wrapped = Label::createWithTTF(text, "font/sans.ttf", 24, Size(200, 0));
    EXPECT_GT(line->getContentSize().width, 200);
    EXPECT_EQ(wrapped->getContentSize().width, 200);
    EXPECT_GT(wrapped->getContentSize().height, line->getContentSize().height * 2.5f);
    EXPECT_LE(wrapped->getTextRect().size.width, 200);

    Label* twoLines = Label::createWithTTF("one\ntwo", "font/sans.ttf", 24);
    EXPECT_GT(twoLines->getContentSize().height, line->getContentSize().height * 1.8f);

    // Where the ink of a short text lands in a 300 x 200 box.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float inkX, inkY;  // expected middle of the ink (node space)
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 15, 185},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 285, 15},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 150, 100},
    };
    for (const Case& c : cases) {
        Label* l = Label::createWithTTF("Hi", "font/sans.ttf", 24, Size(300, 200), c.h, c.v);
        EXPECT_EQ(l->getContentSize(), Size(300, 200));
        l->retain();
        const Rect ink = inkOf(l);
        EXPECT_NEAR(ink.getMidX(), c.inkX, 16) << int(c.h);
        EXPECT_NEAR(ink.getMidY(), c.inkY, 16) << int(c.v);
        l->release();
    }
}

// Text laid out from a font's glyph atlas shows what SDL_ttf renders for the whole line, in any
// script the font has: a glyph at the wrong pen position moves a whole letter.
TEST_F(LabelTest, GlyphAtlasTextLooksLikeTheLineSdlTtfRenders) {
    std::ifstream in(std::string(TREVALON_STAGED_ASSETS) + "/sorvak/font/jianti.ttf", std::ios::binary);
    ASSERT_TRUE(in) << "the game's font";
    file("font/game.ttf", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    const char* const texts[] = {"Score: 12345", "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82: 98760 \xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB5\xD1\x82",
                                 "\xE5\xBE\x97\xE5\x88\x86 \xE9\x87\x91\xE5\xB8\x81 12345",
                                 "1111 0",
                                 // Glyphs whose inks overlap their neighbours' (a hook over the next
                                 // letter, a tail under the last one).
                                 "fjord ffj", "Tj/Vj//", "Wj yj", "\xD0\x94\xD1\x84j", "_j_"};
    // The scene with `node` alone, its bottom-left corner at (100, 100).
    auto shotOf = [](Node* node) {
        Scene* scene = Scene::create();
        node->setAnchorPoint(Vec2::ZERO);
        node->setPosition(100, 100);
        scene->addChild(node);
        return renderSceneToSurface(scene, 720, 1280);
    };
    // Scaled (a score's pulse, a window smaller than the design) the line must still be drawn as
    // one picture: glyphs scaled and placed one by one land a pixel off at their edges.
    const float scales[] = {1.0f, 1.3f, 0.4f};
    for (const float scale : scales) {
        for (const char* text : texts) {
            SCOPED_TRACE(::testing::Message() << text << " at scale " << scale);
            Label* label = Label::createWithTTF(text, "font/game.ttf", 30);
            label->setScale(scale);
            ASSERT_TRUE(label->isDrawnFromGlyphAtlas()) << text;
            TTF_Font* font = FontCache::getInstance()->getFont("font/game.ttf", 30);
            ASSERT_NE(font, nullptr);
            SDL_Surface* line = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
            ASSERT_NE(line, nullptr) << TTF_GetError();
            EXPECT_EQ(label->getContentSize(), Size(static_cast<float>(line->w), static_cast<float>(line->h))) << text;
            Sprite* whole = Sprite::createWithTexture(Texture2D::createWithSurface(line));
            whole->setScale(scale);
            SDL_Surface* a = shotOf(label);
            SDL_Surface* b = shotOf(whole);
            int inked = 0, off = 0, worst = 0;
            for (int y = 0; y < a->h; ++y)
                for (int x = 0; x < a->w; ++x) {
                    const int pa = pixelAt(a, x, y).r, pb = pixelAt(b, x, y).r;
                    inked += pb > 128 ? 1 : 0;
                    off += std::abs(pa - pb) > 2 ? 1 : 0;
                    worst = std::max(worst, std::abs(pa - pb));
                }
            EXPECT_GT(inked, scale < 1 ? 15 : 100);
            // Where glyph cells overlap SDL_ttf blends them into one line; the atlas draws them one
            // over another: a few pixels at the seams may differ a little, none by much.
            EXPECT_LE(off, inked / 50) << text << ": " << off << " pixels differ, of " << inked << " inked";
            EXPECT_LE(worst, 40) << text;
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
        }
    }
}

// A new text of the same size rewrites only the glyphs that changed in the label's picture of
// its line, and only that part of the picture a renderer already holds: after every text the
// label must show exactly what a label made with that text shows.
TEST_F(LabelTest, ANewTextShowsExactlyWhatALabelMadeWithItShows) {
    std::ifstream in(std::string(TREVALON_STAGED_ASSETS) + "/sorvak/font/jianti.ttf", std::ios::binary);
    ASSERT_TRUE(in) << "the game's font";
    file("font/game.ttf", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    // A score counting up (one digit, then three, then the first), a line growing and shrinking,
    // the same glyphs moved, and Cyrillic and CJK beside digits.
    const char* const texts[] = {"1999", "2000", "2001", "2011", "1011", "1", "10", "98760", "98761", "0 1111", "1111 0",
                                 "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82: 98761", "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82: 98771",
                                 "\xE5\xBE\x97\xE5\x88\x86 12345", "\xE5\xBE\x97\xE5\x88\x86 12346"};
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sw, nullptr) << SDL_GetError();
    {
        // One renderer for every shot: the changing label's picture stays uploaded to it.
        SdlRenderer renderer(sw, true);
        auto shotOf = [&](Node* node) {
            Scene* scene = Scene::create();
            node->setAnchorPoint(Vec2::ZERO);
            node->setPosition(20, 20);
            scene->addChild(node);
            renderer.renderScene(scene);
            SDL_RenderFlush(sw);
            std::vector<Color4B> pixels;  // the bottom 200 rows, where the label is
            for (int y = target->h - 200; y < target->h; ++y)
                for (int x = 0; x < target->w; ++x) pixels.push_back(pixelAt(target, x, y));
            node->removeFromParent();
            return pixels;
        };
        for (const float size : {30.0f, 60.0f}) {
            Label* changing = Label::createWithTTF(texts[0], "font/game.ttf", size);
            changing->retain();
            for (const char* text : texts) {
                SCOPED_TRACE(::testing::Message() << text << " at " << size << " points");
                changing->setString(text);
                Label* made = Label::createWithTTF(text, "font/game.ttf", size);
                ASSERT_TRUE(changing->isDrawnFromGlyphAtlas());
                ASSERT_EQ(changing->getContentSize(), made->getContentSize());
                const std::vector<Color4B> a = shotOf(changing), b = shotOf(made);
                int off = 0, inked = 0;
                for (size_t i = 0; i < a.size(); ++i) {
                    off += a[i] == b[i] ? 0 : 1;
                    inked += b[i].r > 128 ? 1 : 0;
                }
                EXPECT_GT(inked, 50);
                EXPECT_EQ(off, 0) << off << " pixels differ, of " << inked << " inked";
            }
            changing->release();
        }
    }
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(target);
}

TEST_F(LabelTest, MissingFontFallsBackWithOneLogLine) {
    Label* wanted = Label::createWithTTF("Fallback", "font/sans.ttf", 30);
    clearRecentLogLines();
    Label* a = Label::createWithTTF("Fallback", "font/missing.ttf", 30);
    const int linesAfterFirst = logLinesWith("font/missing.ttf");
    EXPECT_EQ(linesAfterFirst, 1);
    // Another size of the same missing font, and new texts on the first label, must fall back
    // without a second log line.
    Label* b = Label::createWithTTF("Fallback", "font/missing.ttf", 40);
    a->setString("Fallback!");
    a->setString("Fallback");
    Label* sys = Label::createWithSystemFont("Fallback", "Arial", 30);
    EXPECT_EQ(a->getContentSize(), wanted->getContentSize()) << "drawn with the fallback font";
    EXPECT_GT(b->getContentSize().width, a->getContentSize().width);
    // A system font asked for by name comes out in the same fallback font.
    EXPECT_EQ(sys->getContentSize(), wanted->getContentSize());
    EXPECT_EQ(logLinesWith("font/missing.ttf"), linesAfterFirst) << "logged again for the same font";

    file("font/broken.ttf", "not a font at all");
    // A file that exists but holds no font ends up like a missing one.
    EXPECT_EQ(Label::createWithTTF("Fallback", "font/broken.ttf", 30)->getContentSize(), wanted->getContentSize());
}

TEST_F(LabelTest, SizesAreTheSameHeadlessAndInAWindow) {
    solid("pic.png", 37, 23, Color4B(9, 9, 9, 255));
    Label* label = Label::createWithTTF("Window", "font/sans.ttf", 33);
    Sprite* sprite = Sprite::create("pic.png");
    const Size labelHeadless = label->getContentSize();
    const Size spriteHeadless = sprite->getContentSize();

    // A real window on the dummy video driver, with the renderer SDL gives it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("sizes", 0, 0, 360, 640, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, 0);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        SdlRenderer renderer(sdl, true);
        Scene* scene = Scene::create();
        scene->addChild(label);
        scene->addChild(sprite);
        renderer.renderScene(scene);
        int w = 0, h = 0;
        SDL_QueryTexture(sprite->getTexture()->getSdlTexture(sdl, renderer.getSerial()), nullptr, nullptr, &w, &h);
        EXPECT_EQ(Size(static_cast<float>(w), static_cast<float>(h)), spriteHeadless);
        scene->removeAllChildren();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(label->getContentSize(), labelHeadless);
    EXPECT_EQ(sprite->getContentSize(), spriteHeadless);
}

TEST_F(LabelTest, DigitStripShowsEachCharacterFromItsGlyph) {
    // Ten 20 x 30 glyphs "0".."9", glyph i filled with grey level 20 * i + 40.
    png("font/digits.png", 200, 30, [](int x, int) {
        // x / 20 is the number of the glyph: columns 60 to 79 belong to "3" and get 20 * 3 + 40 =
        // 100.
        const uint8_t g = static_cast<uint8_t>(20 * (x / 20) + 40);
        return Color4B(g, g, g, 255);
    });
    LabelAtlas* l = LabelAtlas::create("307", "font/digits.png", 20, 30, '0');
    EXPECT_EQ(l->getContentSize(), Size(60, 30));
    l->setString("30:7");  // ':' has no glyph: it keeps its place and draws nothing
    EXPECT_EQ(l->getContentSize(), Size(80, 30));
    l->setPosition(100, 100);
    Scene* scene = Scene::create();
    scene->addChild(l);
    SDL_Surface* shot = renderSceneToSurface(scene, 720, 1280);
    // Grey levels for "3", "0", ":" and "7". The colon draws nothing, so the black background
    // shows through as 0.
    const uint8_t expected[4] = {100, 40, 0, 180};
    // Samples the middle of each 20-wide cell. The label covers y from 100 to 130, so its middle
    // is 115; surface rows count from the top, which makes that row 1280 - 115.
    for (int i = 0; i < 4; ++i)
        EXPECT_PRED3(near, pixelAt(shot, 100 + 20 * i + 10, 1280 - 115), Color4B(expected[i], expected[i], expected[i], 255), 3)
            << "character " << i;
    SDL_FreeSurface(shot);

    clearRecentLogLines();
    LabelAtlas* missing = LabelAtlas::create("12", "font/none.png", 20, 30);
    // The size comes from the number of characters and the given glyph size, 2 x 20 by 30, so a
    // layout holds even without the image.
    EXPECT_EQ(missing->getContentSize(), Size(40, 30));
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_GE(recentLogLines().size(), 1u);
}

}  // namespace
