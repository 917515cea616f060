// A player's road to a song whose audio is not packaged: the pick opens the download screen,
// the file comes from the song server (nginx), the run starts and plays the stored audio, and the
// next pick of that song goes straight into the run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "backend/headless/audio/Mp3FrameScanner.h"
#include "download/DownLoadLayerClass.h"
#include "download/DownloadWorld.h"
#include "gameplay/GameSceneClass.h"
#include "services/AudioEngine.h"
#include "state/GameDataClass.h"
#include "ui/HomeTestWorld.h"

namespace {

using download_test::DownloadWorld;
using download_test::kSong;

// What the play scene installs on its board: the download screen, finishing into the board.
void installDownloadScreen(BlocksLayerClass* board) {
    board->setDownloadScreenFactory_fuc([](const std::string& name, int id, std::function<void()> done) {
        DownLoadLayerClass* screen = DownLoadLayerClass::create();
        screen->setSongStr(name);
        screen->setSongID(id);
        screen->setFinishCallback_fuc([done](DownLoadLayerClass*) { done(); });
        return static_cast<eng::Node*>(screen);
    });
}

double storedSeconds() {
    std::ifstream in(DownloadWorld::storedPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::Mp3FrameScanner::scan(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()).duration;
}

TEST(SongDownloadJourney, APickedSongIsFetchedOncePlaysFromStorageAndIsNotFetchedAgain) {
    DownloadWorld world;
    ASSERT_TRUE(GameDataClass::getInstance()->IsNeedDownLoad_fuc(kSong));
    {
        board_test::BoardHost host;
        host.build();
        installDownloadScreen(host.board);
        world.app().stepFrames(1);  // the host's scene takes over from the next frame
        world.app().tap(360, 200);
        eng::Node* screen = eng::Director::getInstance()->getRunningScene()->getChildByName("download");
        ASSERT_NE(dynamic_cast<DownLoadLayerClass*>(screen), nullptr);
        EXPECT_FALSE(host.board->getIsStarted());
        world.app().tap(360, 200);  // refused while the screen is up
        EXPECT_FALSE(host.board->getIsStarted());

        ASSERT_TRUE(world.runUntil([] {
            return eng::Director::getInstance()->getRunningScene()->getChildByName("download") == nullptr;
        })) << world.server().log();
        EXPECT_EQ(world.server().requestCount("/mp3/12.mp3"), 1);
        EXPECT_FALSE(GameDataClass::getInstance()->IsNeedDownLoad_fuc(kSong));
        EXPECT_EQ(host.starts, 1);

        world.app().tap(360, 200);
        EXPECT_TRUE(host.board->getIsStarted());
        world.app().step(1.0f);
        eng::AudioEngine* audio = eng::AudioEngine::getInstance();
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        // No audio of this song ships in the package: what plays is the stored file.
        ASSERT_GT(storedSeconds(), 10.0);
        EXPECT_NEAR(audio->getMusicDuration(), storedSeconds(), 0.01);
        EXPECT_NEAR(audio->getMusicPosition(), host.board->getPlayTime(), 1.0 / 60);
        EXPECT_GT(audio->getMusicPosition(), 0.5);
    }
    {
        // The second pick: no screen, no request, the run starts at once.
        board_test::BoardHost host;
        host.build();
        installDownloadScreen(host.board);
        world.app().stepFrames(1);  // the host's scene takes over from the next frame
        world.app().tap(360, 200);
        EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildByName("download"), nullptr);
        EXPECT_TRUE(host.board->getIsStarted());
        world.settle(0.3);
        EXPECT_EQ(world.server().requestCount("/mp3/12.mp3"), 1);
    }
}

// The same road from the home screen's song list, into the real play scene.
TEST(SongDownloadJourney, FromTheSongListTheDownloadedSongPlaysAndASecondPickFetchesNothing) {
    home_test::HomeTestWorld world;
    trevalon_test::NginxSongServer server;
    ASSERT_TRUE(server.ok()) << server.log();
    download_test::ServerSettings settings(server);
    GameSceneClass::registerAsPlayScene_fuc();
    auto pickSong12 = [&] {
        // The list opens at the top each time: rows in sight of a restored scroll position keep
        // their entrance offset off the screen (a fault of the list, reported to its owner),
        // which is not what this journey is about.
        world.data()->setLevelOffestY(99999.0f);  // "never scrolled"
        world.openHome();
        world.settle();
        world.scrollToRow(11);
        SongSelectItemClass* row = world.row(kSong);
        ASSERT_NE(row, nullptr);
        eng::Node* button = row->getChildByName("bg") ? row->getChildByName("bg")->getChildByName("playBtn") : nullptr;
        world.tapNode(button);
    };
    auto playing = [] { return dynamic_cast<GameSceneClass*>(eng::Director::getInstance()->getRunningScene()); };
    ASSERT_TRUE(world.data()->IsNeedDownLoad_fuc(kSong));

    pickSong12();
    auto* screen = home_test::findOfClass<DownLoadLayerClass>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(screen, nullptr) << "the pick opens the download screen";
    EXPECT_EQ(screen->getSongStr(), "12.mp3");
    ASSERT_TRUE(download_test::runUntil(world.app(), [&] { return playing() != nullptr; })) << server.log();
    EXPECT_EQ(server.requestCount("/mp3/12.mp3"), 1);
    EXPECT_FALSE(world.data()->IsNeedDownLoad_fuc(kSong));
    world.app().step(1.5f);
    world.app().tap(360, 200);  // the first touch starts the run and its music
    world.app().step(1.0f);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_NEAR(audio->getMusicDuration(), storedSeconds(), 0.01) << "the stored file plays";
    EXPECT_GT(audio->getMusicPosition(), 0.5);

    SongRecordManagerClass::getInstance()->setIsGamePlaying(false);  // back home as after a run
    audio->stopBackgroundMusic();
    pickSong12();
    EXPECT_EQ(home_test::findOfClass<DownLoadLayerClass>(eng::Director::getInstance()->getRunningScene()), nullptr);
    world.app().stepFrames(2);
    EXPECT_NE(playing(), nullptr) << "the second pick goes straight into the run";
    download_test::runUntil(world.app(), [] { return false; }, 0.3);
    EXPECT_EQ(server.requestCount("/mp3/12.mp3"), 1);
}

}  // namespace
