// Song rows: what each unlock state shows, the preview icon, and unlocking by coins, video and
// stars, on the shipped catalogue.
#include <gtest/gtest.h>

#include "core/NotificationCenter.h"
#include "data/LanguageType.h"
#include "data/MultiLanguageManagerClass.h"
#include "hud/RewardCoinsClass.h"
#include "hud/StarCrownViewClass.h"
#include "kit/MySprite.h"
#include "render/Label.h"
#include "services/AudioEngine.h"
#include "ui/HomeTestWorld.h"

namespace {

using home_test::HomeTestWorld;
using home_test::shows;

eng::Node* child(eng::Node* row, const std::string& path) {
    eng::Node* n = row;
    size_t start = 0;
    while (n != nullptr && start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        n = n->getChildByName(path.substr(start, end - start));
        start = end + 1;
    }
    return n;
}

// Catalogue rows (shipped song list) and what each must show to a player who played only song 1.
TEST(SongSelectItem, EachUnlockStateShowsItsButtonIconAndBadges) {
    HomeTestWorld world([](eng::UserDefault* s) {
        s->setStringForKey("song_record_1", "1;0;0;0;0;1;3");  // played three times
        s->setIntegerForKey("curr_play_song", 1);
    });
    world.openHome();
    world.settle();
    const struct {
        int id;
        int row;  // 0-based place in the list
        int lock;
        const char* button;  // visible action button, "" for none
        const char* icon;
        bool hot;
    } cases[] = {
        {1, 0, 0, "playBtn", "sorvak/home/bf.png", true},           // current song, its music playing
        {2, 1, 0, "playBtn", "sorvak/home/new.png", false},         // free, never played
        {4, 3, 2, "playCoin", "sorvak/home/suo.png", false},        // 200 coins
        {5, 4, 1, "playAd", "sorvak/home/suo.png", true},           // rewarded video
        {6, 5, 3, "", "sorvak/home/suo.png", false},                // 6 stars
        {12, 11, 0, "playBtn", "sorvak/home/zjm_di23.png", false},  // free but downloadable, never played
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        world.scrollToRow(c.row);
        SongSelectItemClass* row = world.row(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getLockState(), c.lock);
        for (const char* name : {"playBtn", "playCoin", "playAd"}) {
            eng::Node* button = child(row, std::string("bg/") + name);
            EXPECT_EQ(button != nullptr && button->isVisible(), std::string(name) == c.button) << name;
        }
        auto* icon = dynamic_cast<MySprite*>(child(row, "bg/stateIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(shows(icon, c.icon));
        EXPECT_EQ(child(row, "bg/hot")->isVisible(), c.hot);
        eng::Node* starMask = child(row, "bg/starMask");
        EXPECT_EQ(starMask != nullptr && starMask->isVisible(), c.lock == 3);
        // The row number is its place in the list, whatever the song's id.
        EXPECT_EQ(static_cast<eng::Label*>(child(row, "bg/number"))->getString(), std::to_string(c.row + 1));
    }
    world.scrollToRow(3);
    auto* price = dynamic_cast<eng::Label*>(child(world.row(4), "bg/playCoin/price"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "200");
    world.scrollToRow(5);
    EXPECT_EQ(static_cast<eng::Label*>(child(world.row(6), "bg/starMask/mStarUnLockTxtCount"))->getString(),
              "6");
    // The last record is the coming-soon placard, without the song row's background.
    world.scrollToRow(13);
    SongSelectItemClass* bottom = world.row(99);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(bottom->getChildByName("mBottomBg"), nullptr);
    EXPECT_TRUE(bottom->getChildByName("mBottomBg")->isVisible());
    eng::Node* songBackground = bottom->getChildByName("bg");  // a recycled row keeps it hidden
    EXPECT_TRUE(songBackground == nullptr || !songBackground->isVisible());
}

TEST(SongSelectItem, IconPausesResumesAndSelectsPlayedSongs) {
    HomeTestWorld world([](eng::UserDefault* s) {
        s->setStringForKey("song_record_1", "1;0;0;0;0;1;2");
        s->setStringForKey("song_record_2", "1;0;0;0;0;1;1");
        s->setIntegerForKey("curr_play_song", 1);
    });
    world.openHome();
    world.settle();
    auto* audio = eng::AudioEngine::getInstance();
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    SongSelectItemClass* first = world.row(1);
    SongSelectItemClass* second = world.row(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    world.tapNode(child(first, "bg/stateIcon"));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(shows(child(first, "bg/stateIcon"), "sorvak/home/zt.png"));
    world.tapNode(child(first, "bg/stateIcon"));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(shows(child(first, "bg/stateIcon"), "sorvak/home/bf.png"));

    // Another played song: it becomes the current one, highlighted and playing.
    world.tapNode(child(second, "bg/stateIcon"));
    EXPECT_EQ(world.data()->getCurrPlaySongIdx(), 2);
    EXPECT_TRUE(shows(child(second, "bg"), "sorvak/home/zjm_di2.png"));
    EXPECT_TRUE(shows(child(second, "bg/stateIcon"), "sorvak/home/bf.png"));
    EXPECT_TRUE(world.record(2)->getIsPaly());
    EXPECT_TRUE(shows(child(first, "bg"), "sorvak/home/zjm_di.png"));
    EXPECT_FALSE(world.record(1)->getIsPitch());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    // A locked coin song's icon is the lock and ignores taps.
    world.scrollToRow(3);
    SongSelectItemClass* locked = world.row(4);
    EXPECT_TRUE(shows(child(locked, "bg/stateIcon"), "sorvak/home/suo.png"));
    world.tapNode(child(locked, "bg/stateIcon"));
    EXPECT_EQ(world.data()->getCurrPlaySongIdx(), 2);
}

// Song 4 costs 250 here: exactly enough unlocks and starts it, one coin short opens the offer.
TEST(SongSelectItem, CoinUnlockNeedsTheExactPrice) {
    for (const int gold : {250, 249}) {
        SCOPED_TRACE(gold);
        HomeTestWorld world;
        world.data()->setGoldNum_fuc(gold);
        world.record(4)->setUnLockCoin(250);
        world.openHome();
        world.settle();
        world.scrollToRow(3);
        SongSelectItemClass* row = world.row(4);
        ASSERT_NE(row, nullptr);
        int goldUps = 0;
        eng::NotificationCenter::getInstance()->addObserver(
            &goldUps, [&](eng::Ref*) { ++goldUps; }, "gold_up");
        world.tapNode(child(row, "bg/playCoin"));
        eng::NotificationCenter::getInstance()->removeAllObservers(&goldUps);
        const std::string stored = world.storeText("song_record_4");
        if (gold == 250) {
            EXPECT_EQ(world.data()->getGoldNum_n(), 0);
            EXPECT_EQ(goldUps, 1);
            EXPECT_EQ(world.record(4)->getIsUnLockSong(), 0);
            EXPECT_EQ(stored.substr(0, 11), "0;0;0;0;0;0") << stored;
            EXPECT_EQ(world.runsStarted, 1);
            EXPECT_EQ(world.data()->getCurrPlaySongIdx(), 4);
        } else {
            EXPECT_EQ(world.data()->getGoldNum_n(), 249);
            EXPECT_EQ(goldUps, 0);
            EXPECT_NE(world.record(4)->getIsUnLockSong(), 0);
            EXPECT_EQ(stored, "");
            EXPECT_EQ(world.runsStarted, 0);
            EXPECT_NE(
                home_test::findOfClass<RewardCoinsClass>(eng::Director::getInstance()->getRunningScene()),
                nullptr);
        }
    }
}

// One rewarded video unlocks a video song; a video closed early leaves it locked. The videos
// are the desktop toolkit's simulated ones, driven as a script drives them.
TEST(SongSelectItem, VideoUnlockWaitsForTheRewardedOutcome) {
    HomeTestWorld world;
    world.openHome();
    world.settle();  // the simulated video has loaded by now
    world.scrollToRow(4);
    SongSelectItemClass* row = world.row(5);
    ASSERT_NE(row, nullptr);
    row->retain();  // looked at after the run has replaced the home scene

    ASSERT_TRUE(world.app().video("canceled"));
    world.tapNode(child(row, "bg/playAd"));
    ASSERT_TRUE(row->isVideoUnlockPending());
    EXPECT_NE(world.runningChild("mVideoMcSp"), nullptr);
    world.app().step(3.0f);
    EXPECT_FALSE(row->isVideoUnlockPending());
    EXPECT_EQ(world.runningChild("mVideoMcSp"), nullptr);
    EXPECT_NE(world.record(5)->getIsUnLockSong(), 0);
    EXPECT_EQ(world.runsStarted, 0);
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    world.app().step(2.0f);  // the next video loads
    ASSERT_TRUE(world.app().video("viewed"));
    world.tapNode(child(row, "bg/playAd"));
    ASSERT_TRUE(row->isVideoUnlockPending());
    world.app().step(1.0f);  // still watching: no outcome yet
    EXPECT_TRUE(row->isVideoUnlockPending());
    EXPECT_NE(world.record(5)->getIsUnLockSong(), 0);
    world.app().step(4.0f);
    EXPECT_FALSE(row->isVideoUnlockPending());
    EXPECT_EQ(world.record(5)->getIsUnLockSong(), 0);
    EXPECT_EQ(world.runsStarted, 1);
    EXPECT_EQ(world.storeText("song_record_5").substr(0, 11), "0;0;0;0;0;0");
    row->release();
}

// Enough collected stars unlock the star song in the list: its overlay goes, its play button shows.
TEST(SongSelectItem, StarUnlockRebuildsTheRow) {
    HomeTestWorld world;
    world.openHome();
    world.settle();
    world.scrollToRow(5);
    SongSelectItemClass* row = world.row(6);
    ASSERT_NE(row, nullptr);
    world.data()->setSaveGetStarCount(5);
    SongRecordManagerClass::getInstance()->updataSongUnlock();
    EXPECT_EQ(row->getLockState(), 3);
    world.data()->setSaveGetStarCount(1);
    SongRecordManagerClass::getInstance()->updataSongUnlock();
    EXPECT_EQ(row->getLockState(), 0);
    EXPECT_FALSE(child(row, "bg/starMask")->isVisible());
    EXPECT_TRUE(child(row, "bg/playBtn")->isVisible());
    EXPECT_TRUE(shows(child(row, "bg/stateIcon"), "sorvak/home/new.png"));
    world.tapNode(child(row, "bg/playBtn"));
    EXPECT_EQ(world.runsStarted, 1);
}

}  // namespace

namespace {

// A language change while the list is up: the star text takes the new words and still clears the
// crowns (the German words are longer than the room there is).
TEST(SongSelectItem, LanguageChangeRelaysTheStarText) {
    HomeTestWorld world([](eng::UserDefault* s) { s->setIntegerForKey("game_lang", 0); });
    world.openHome();
    world.settle();
    world.scrollToRow(8);
    SongSelectItemClass* row = world.row(9);  // "Fur Elise", 15 stars
    ASSERT_NE(row, nullptr);
    auto* text = dynamic_cast<eng::Label*>(child(row, "bg/starMask/mStarUnLockTxt"));
    eng::Node* mark = child(row, "bg/starMask/mStarUnLockTxt/mStarUnLockTitle");
    auto* crowns = dynamic_cast<StarCrownViewClass*>(child(row, "bg/crown"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(crowns, nullptr);
    auto clearOfCrowns = [&] {
        const eng::Sprite* third = crowns->getIcon_fuc(2);
        const float crownRight =
            crowns->convertToWorldSpace(eng::Vec2(third->getBoundingBox().getMaxX(), 0)).x;
        const float markLeft = mark->getParent()->convertToWorldSpace(mark->getBoundingBox().origin).x;
        return markLeft >= crownRight;
    };
    EXPECT_EQ(text->getString(), "Unlock with stars");
    EXPECT_TRUE(clearOfCrowns());
    MultiLanguageManagerClass::getInstance()->changeLanguage_fuc(kLanguageGerman);
    EXPECT_EQ(text->getString(), "Mit Sternen freischalten");
    EXPECT_LT(text->getScale(), 1.0f);
    EXPECT_TRUE(clearOfCrowns());
    MultiLanguageManagerClass::getInstance()->changeLanguage_fuc(kLanguageEnglish);
}

}  // namespace
