// A player's road to a song whose audio is not packaged: the pick opens the download screen,
// the file comes from the content server, the run starts and plays the stored audio, and the
// next pick of that song goes straight into the run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "backend/headless/audio/Mp3FrameScanner.h"
#include "download/DownLoadLayerClass.h"
#include "download/DownloadWorld.h"
#include "services/AudioEngine.h"
#include "state/GameDataClass.h"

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

}  // namespace
