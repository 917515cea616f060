// The shipped catalogue against the shipped song files, read by the game's own loader: every
// playable song loads, and its TilesNum / FullScore columns agree with its main track.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "services/UserDefault.h"
#include "songs/SongFileParserClass.h"
#include "songs/SongManagerClass.h"
#include "songs/SongTestWorld.h"
#include "state/GameInitManagerClass.h"
#include "testing/HeadlessApp.h"

namespace {

TEST(PackagedSongsTest, EveryCatalogueSongLoadsAndMatchesItsFile) {
    const std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("trevalon-packaged-songs-" + std::to_string(::getpid()));
    eng::setLogToStderr(false);
    {
        eng::testing::HeadlessApp app(TREVALON_STAGED_ASSETS, writable.string(), 1u);
        songs_test::SongTestWorld::dropSingletons();
        GameInitManagerClass* init = GameInitManagerClass::getInstance();
        ASSERT_TRUE(init->loadFromFile_fuc("data/init.json"));

        SongManagerClass* songs = SongManagerClass::getInstance();
        ASSERT_GT(songs->getSongCount(), 0);
        EXPECT_GT(songs->getDifficultyCount(), 0);
        for (int i = 0; i < songs->getSongCount(); ++i) {
            SongModel* song = songs->getSongList_fuc()[static_cast<size_t>(i)];
            if (song->getIsBottom()) {
                continue;  // the "coming soon" row at the bottom of the list has no song file
            }
            songs->loadSong_fuc(song->getID(), false);
            ASSERT_EQ(songs->getSong(), song);
            EXPECT_TRUE(song->getIsSongLoaded()) << "song " << song->getID();
            EXPECT_GT(song->getChapterLength(), 0) << "song " << song->getID();
            const SongFileStats stats = SongFileParserClass::computeStats_fuc(song);
            EXPECT_EQ(stats.tilesNum, song->getTilesNum()) << "song " << song->getID();
            EXPECT_EQ(stats.fullScore, song->getFullScore()) << "song " << song->getID();

            // The stream hands out exactly the catalogue's tiles (plus the rests) and runs dry.
            std::vector<SongNoteModel*> list;
            int tiles = 0;
            for (int guard = 0; guard < 100000; ++guard) {
                SongNoteModel* note = songs->nextTile_fuc(list, nullptr);
                if (note == nullptr) {
                    break;
                }
                tiles += note->getIsEmpty() ? 0 : 1;
            }
            EXPECT_EQ(tiles, song->getTilesNum()) << "song " << song->getID();
            EXPECT_TRUE(songs->getIsSongFinished()) << "song " << song->getID();
        }
        songs_test::SongTestWorld::dropSingletons();
        // Leave the configuration as the other tests expect it (no Base64 song files).
        init->setIsSongDataEncrypted(false);
        eng::UserDefault::destroyInstance();
        eng::AutoreleasePool::drain();
    }
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
    eng::setLogToStderr(true);
}

}  // namespace
