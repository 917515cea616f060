// StarCrownViewClass with generated pictures: four sizes tell which picture an icon shows.
#include "hud/StarCrownViewClass.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "songs/SongTestWorld.h"

namespace {

using songs_test::SongTestWorld;

// Builds star and crown views from solid pictures written to a temporary asset folder and
// recognises what each icon shows by its size alone. The fixture writes the four pictures before
// each test and empties the shared caches after it, so no picture or frame carries over. The tests
// then cover the mapping from count to icons, layout and opacity, the precedence of cached frames
// over files, and missing pictures, both at creation and after an update.
struct Picture {
    const char* name;
    int width, height;
};
// Unlit star 50 x 40 gives the cell: width 40, height 40, gap 3.2.
const Picture kStar{"sorvak/home/star_on.png", 40, 36};
// The four sizes must stay different from each other, or an icon could be taken for the wrong
// picture. This one also sets the layout: the cell is 0.8 of its width, 50 x 0.8 = 40, and its
// full height.
const Picture kStarOff{"sorvak/home/star_off.png", 50, 40};
const Picture kCrown{"sorvak/home/crown_on.png", 44, 38};
const Picture kCrownOff{"sorvak/home/crown_off.png", 46, 42};
// Distance from one cell to the next, cell width plus gap: 43.2.
constexpr float kStep = 40.0f + 3.2f;

// The caller owns the surface and must free it or hand it on. The colour is of no importance,
// since only sizes are compared.
SDL_Surface* solidSurface(int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 250, 200, 40, 255));
    return surface;
}

class StarCrownViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const Picture& p : {kStar, kStarOff, kCrown, kCrownOff}) {
            // The asset is first written empty and then overwritten by the PNG, because
            // IMG_SavePNG does not create missing folders.
            world.writeAsset(p.name, "");
            SDL_Surface* surface = solidSurface(p.width, p.height);
            ASSERT_EQ(IMG_SavePNG(surface, (world.assets() / p.name).string().c_str()), 0) << IMG_GetError();
            SDL_FreeSurface(surface);
        }
    }
    void TearDown() override {
        // The pool goes first so that views left to it let go of their frames and textures before
        // the caches are emptied. Both caches outlive a test: a frame left under the unlit star's
        // name would win over the file and change the cell size in the next one.
        eng::AutoreleasePool::drain();
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::TextureCache::getInstance()->removeAllTextures();
    }
    static StarCrownViewClass* makeView(int count, bool showUnlit) {
        return StarCrownViewClass::create(count, kStar.name, kStarOff.name, kCrown.name, kCrownOff.name,
                                          showUnlit);
    }
    // Which picture an icon shows, by its size.
    static std::string shown(const eng::Sprite* icon) {
        const eng::Size s = icon->getContentSize();
        for (const Picture& p : {kStar, kStarOff, kCrown, kCrownOff}) {
            if (s.width == static_cast<float>(p.width) && s.height == static_cast<float>(p.height)) {
                return p.name;
            }
        }
        // An icon without a picture ends here too, as its size matches none of the four.
        return "none";
    }

    // Made anew for each test and destroyed only after TearDown, so the asset folder exists for
    // the whole life of the views.
    SongTestWorld world;
};

TEST_F(StarCrownViewTest, ShowsStarsThenCrowns) {
    struct ViewCase {
        int count;
        bool showUnlit;
        // Expected content width in steps of 43.2: three when unlit icons are shown, otherwise the
        // number of lit ones.
        int cellsWide;
        std::vector<const char*> pictures;  // icon 0..2
        std::vector<bool> visible;
    };
    // Counts 0 to 3 light that many stars; 4 to 6 light count - 3 crowns and no stars. So 5
    // without unlit icons gives two crowns and a width of 86.4. A hidden icon still carries its
    // unlit picture.
    const std::vector<ViewCase> cases = {
        {0, true, 3, {kStarOff.name, kStarOff.name, kStarOff.name}, {true, true, true}},
        {1, true, 3, {kStar.name, kStarOff.name, kStarOff.name}, {true, true, true}},
        {3, true, 3, {kStar.name, kStar.name, kStar.name}, {true, true, true}},
        {4, true, 3, {kCrown.name, kCrownOff.name, kCrownOff.name}, {true, true, true}},
        {6, true, 3, {kCrown.name, kCrown.name, kCrown.name}, {true, true, true}},
        {2, false, 2, {kStar.name, kStar.name, kStarOff.name}, {true, true, false}},
        {0, false, 0, {kStarOff.name, kStarOff.name, kStarOff.name}, {false, false, false}},
        {5, false, 2, {kCrown.name, kCrown.name, kCrownOff.name}, {true, true, false}},
        // Damaged counts show the nearest valid one.
        {-2, false, 0, {kStarOff.name, kStarOff.name, kStarOff.name}, {false, false, false}},
        {9, false, 3, {kCrown.name, kCrown.name, kCrown.name}, {true, true, true}},
    };
    for (const ViewCase& c : cases) {
        StarCrownViewClass* view = makeView(c.count, c.showUnlit);
        ASSERT_NE(view, nullptr);
        // The view reports the count as it was given, even -2 or 9; only the pictures and the
        // width follow the nearest valid count.
        EXPECT_EQ(view->getStarCount(), c.count);
        EXPECT_FLOAT_EQ(view->getContentSize().width, c.cellsWide * kStep) << "count " << c.count;
        EXPECT_FLOAT_EQ(view->getContentSize().height, 40.0f);
        ASSERT_EQ(view->getChildrenCount(), 3u);
        for (int j = 0; j < 3; ++j) {
            const eng::Sprite* icon = view->getIcon_fuc(j);
            EXPECT_EQ(shown(icon), c.pictures[static_cast<size_t>(j)])
                << "count " << c.count << " icon " << j;
            EXPECT_EQ(icon->isVisible(), c.visible[static_cast<size_t>(j)])
                << "count " << c.count << " icon " << j;
            // Each icon sits in the middle of its cell, moved right by a further 20 per index:
            // 21.6, 84.8 and 148. That extra spread is not part of the content width checked
            // above.
            EXPECT_FLOAT_EQ(icon->getPositionX(), kStep * (j + 0.5f) + 20.0f * j);
            EXPECT_FLOAT_EQ(icon->getPositionY(), 20.0f);
        }
    }
}

TEST_F(StarCrownViewTest, UpdatesMovesOuterIconsAndCascadesOpacity) {
    StarCrownViewClass* view = makeView(0, true);
    EXPECT_FLOAT_EQ(view->getCellWidth(), 40.0f);
    EXPECT_FLOAT_EQ(view->getCellHeight(), 40.0f);
    EXPECT_FLOAT_EQ(view->getCellGap(), 3.2f);

    // Five means two lit crowns, so the middle icon is lit; going down to one has to change it
    // from a crown back to an unlit star.
    view->updateView_fuc(5);
    EXPECT_EQ(view->getStarCount(), 5);
    EXPECT_EQ(shown(view->getIcon_fuc(1)), kCrown.name);
    view->updateView_fuc(1);
    EXPECT_EQ(shown(view->getIcon_fuc(1)), kStarOff.name);

    // The value is added to the right icon and subtracted from the left one, so -5 draws both
    // inwards: 21.6 becomes 26.6 and 148 becomes 143, while the middle stays at 84.8.
    view->setStarPos_fuc(-5.0f);
    EXPECT_FLOAT_EQ(view->getIcon_fuc(0)->getPositionX(), kStep * 0.5f + 5.0f);
    EXPECT_FLOAT_EQ(view->getIcon_fuc(1)->getPositionX(), kStep * 1.5f + 20.0f);
    EXPECT_FLOAT_EQ(view->getIcon_fuc(2)->getPositionX(), kStep * 2.5f + 40.0f - 5.0f);

    view->setOpacity(90);
    EXPECT_EQ(view->getOpacity(), 90);
    // Opacity is set on the view only, so reading 90 from the icons shows that it is passed down.
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(view->getIcon_fuc(j)->getOpacity(), 90);
    }
    // An index past the last icon gives null.
    EXPECT_EQ(view->getIcon_fuc(3), nullptr);
}

TEST_F(StarCrownViewTest, SpriteFramesComeBeforeFiles) {
    // A frame with the unlit star's name but another size wins over the file.
    eng::Texture2D* texture = eng::Texture2D::createWithSurface(solidSurface(100, 20));  // takes the surface
    ASSERT_NE(texture, nullptr);
    // The 50 x 40 file of the same name still exists, so only the lookup order decides which of
    // the two is used.
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(eng::SpriteFrame::createWithTexture(texture),
                                                         kStarOff.name);
    StarCrownViewClass* view = makeView(0, true);
    // 100 x 0.8 = 80, where the file would have given 40.
    EXPECT_FLOAT_EQ(view->getCellWidth(), 80.0f);
    EXPECT_FLOAT_EQ(view->getCellHeight(), 20.0f);
    // The icon keeps the full size of the frame; the 0.8 applies to the cell and does not shrink
    // the picture.
    EXPECT_FLOAT_EQ(view->getIcon_fuc(2)->getContentSize().width, 100.0f);
}

TEST_F(StarCrownViewTest, MissingPicturesGiveAnEmptyButWorkingView) {
    StarCrownViewClass* view = StarCrownViewClass::create(2, "no/star.png", "no/star_off.png", "no/crown.png",
                                                          "no/crown_off.png", true);
    ASSERT_NE(view, nullptr);
    // Without an unlit star to measure, the cell has no width, and so neither has the view.
    EXPECT_FLOAT_EQ(view->getContentSize().width, 0.0f);
    view->updateView_fuc(6);
    EXPECT_EQ(view->getChildrenCount(), 3u);
    // At count 6 all icons are lit, and visibility follows the count even when there is no picture
    // to show.
    EXPECT_TRUE(view->getIcon_fuc(0)->isVisible());
}

// An icon whose new picture is missing shows nothing, never the picture of the previous count.
TEST_F(StarCrownViewTest, MissingPictureEmptiesTheIconAfterAnUpdate) {
    // Each case creates a view at one count and moves it to another for which some picture is
    // missing.
    struct SwapCase {
        int from, to;
        const char* starOn;
        const char* starOff;
        const char* crownOn;
        const char* crownOff;
        std::vector<std::string> shownAfter;  // icon 0..2
    };
    const std::vector<SwapCase> cases = {
        // Lit stars, then crowns whose pictures are missing.
        {3, 6, kStar.name, kStarOff.name, "no/crown.png", "no/crown_off.png", {"none", "none", "none"}},
        // Lit crowns, then a lower count whose unlit crown is missing.
        {6, 4, kStar.name, kStarOff.name, kCrown.name, "no/crown_off.png", {kCrown.name, "none", "none"}},
        // Lit stars, then no stars with the unlit star missing (the cell is measured as 0).
        {2, 0, kStar.name, "no/star_off.png", kCrown.name, kCrownOff.name, {"none", "none", "none"}},
    };
    for (const SwapCase& c : cases) {
        StarCrownViewClass* view =
            StarCrownViewClass::create(c.from, c.starOn, c.starOff, c.crownOn, c.crownOff, true);
        ASSERT_NE(view, nullptr);
        // The icons still hold the pictures of the first count here. In the case 6 to 4 only the
        // first crown stays lit, so the other two must drop their lit crowns although no unlit
        // crown can be loaded.
        view->updateView_fuc(c.to);
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(shown(view->getIcon_fuc(j)), c.shownAfter[static_cast<size_t>(j)])
                << c.from << " -> " << c.to << " icon " << j;
        }
    }
}

}  // namespace
