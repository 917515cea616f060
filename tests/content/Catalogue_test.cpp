// The shipped song list, song files and difficulty table, read by the game's own loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "ContentWorld.h"
#include "songs/DifficultyModel.h"
#include "songs/SongChapterModel.h"
#include "songs/SongFileParserClass.h"
#include "songs/SongManagerClass.h"
#include "songs/SongModel.h"
#include "songs/SongNoteModel.h"
#include "songs/SongPeriodModel.h"

using namespace content_test;

namespace {
std::vector<const SongModel*> playableSongs() {
    std::vector<const SongModel*> out;
    auto* mgr = SongManagerClass::getInstance();
    for (int i = 0; i < mgr->getSongCount(); ++i)
        if (const SongModel* s = mgr->getSongList_fuc()[size_t(i)]; s && !s->getIsBottom()) out.push_back(s);
    return out;
}
}  // namespace

// TilesNum and FullScore must be what the board meets, and the tile stream must hand out every
// tile: a period with an empty main track or a nameless note would end a song early.
TEST(Catalogue, EverySongFileAgreesWithItsRowAndPlaysToTheEnd) {
    StagedWorld world;
    auto* mgr = SongManagerClass::getInstance();
    const auto songs = playableSongs();
    ASSERT_GE(songs.size(), 12u);
    int songsWithBonusGap = 0;
    for (const SongModel* s : songs) {
        SCOPED_TRACE(s->getFileName());
        mgr->loadSong_fuc(s->getID(), false);
        ASSERT_TRUE(mgr->getSong() && mgr->getSong()->getIsSongLoaded()) << "song/" << s->getID() << "_all";
        const SongFileStats stats = SongFileParserClass::computeStats_fuc(mgr->getSong());
        EXPECT_EQ(stats.tilesNum, s->getTilesNum());
        EXPECT_EQ(stats.fullScore, s->getFullScore());

        // The accompaniment is rendered beside the melody period by period: a period whose two
        // tracks differ in length would shift the accompaniment off the tiles from there on.
        int period = 0;
        for (const SongChapterModel* ch : mgr->getSong()->getChapters())
            for (const SongPeriodModel* p : ch->getPeriods()) {
                double mainTime = 0, secondTime = 0;
                for (const SongNoteModel* n : p->getMainNotes()) mainTime += n->getPlayTime();
                for (const SongNoteModel* n : p->getSecondNotes()) secondTime += n->getPlayTime();
                EXPECT_NEAR(secondTime, mainTime, 1e-3) << "period " << period;
                ++period;
            }

        int tiles = 0;
        double seconds = 0, restRun = 0, longestRest = 0;
        std::vector<SongNoteModel*> list;
        while (SongNoteModel* n = mgr->nextTile_fuc(list, nullptr)) {
            EXPECT_GT(n->getLength(), 0.f) << n->getNoteStr() << " would end the song";
            if (!n->getIsEmpty()) ++tiles;
            restRun = n->getIsEmpty() ? restRun + n->getTileLength() : 0;
            longestRest = std::max(longestRest, restRun);
            seconds += n->getPlayTime();
        }
        songsWithBonusGap += longestRest >= 24;
        EXPECT_TRUE(mgr->getIsSongFinished());
        EXPECT_EQ(tiles, s->getTilesNum()) << "the stream stopped before the last tile";
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 150.0);
    }
    // The board puts its bonus items (a life, or coins) only into 24 tiles of rests in a row;
    // without such a gap no song ever shows one.
    EXPECT_GE(songsWithBonusGap, 2);
}

TEST(Catalogue, SongListOffersEveryKindOfSong) {
    {
        // Seventeen columns on every row, as the model reads them.
        std::istringstream in(readText(staged() / "data" / "song_list.csv"));
        int row = 0;
        for (std::string line; std::getline(in, line); ++row) {
            if (line.empty()) continue;
            EXPECT_EQ(std::count(line.begin(), line.end(), ','), 16) << "row " << row << ": " << line;
        }
    }
    StagedWorld world;
    auto* mgr = SongManagerClass::getInstance();
    const auto songs = playableSongs();
    std::set<int> unlockKinds, ids, covers;
    int downloads = 0, hot = 0;
    float slowest = 1e9f, fastest = 0;
    for (const SongModel* s : songs) {
        SCOPED_TRACE(s->getFileName());
        EXPECT_TRUE(ids.insert(s->getID()).second) << "ID used twice";
        unlockKinds.insert(s->getIsUnLock());
        covers.insert(s->getIconType());
        downloads += s->getIsDownload() == 1;
        hot += s->getIsHot();
        slowest = std::min(slowest, s->getBPM());
        fastest = std::max(fastest, s->getBPM());
        // The row speed is scaled by NewBpm / BPM; 1 keeps the tiles on the beat of the audio.
        EXPECT_FLOAT_EQ(s->getNewBpm(), s->getBPM());
        EXPECT_FALSE(s->getFileName().empty());
        if (s->getIsUnLock() >= 2) {
            EXPECT_GT(s->getUnLockCoin(), 0) << "a price or star threshold is needed";
        }
        EXPECT_EQ(s->getIsFreeAndNodown(), s->getIsUnLock() == 0 && s->getIsDownload() == 0);
    }
    EXPECT_EQ(unlockKinds, (std::set<int>{0, 1, 2, 3}));
    EXPECT_GE(downloads, 2);
    EXPECT_GE(hot, 1);
    EXPECT_GE(fastest - slowest, 30.f) << "the tempos should range from slow to fast";
    for (int c : covers) EXPECT_TRUE(c >= 1 && c <= 6) << "no cover picture sorvak/bg/fm_" << c << ".png";

    // A new player's first game is the first song: it must be free and packaged.
    const SongModel* first = mgr->getSongList_fuc()[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getIsUnLock(), 0);
    EXPECT_EQ(first->getIsDownload(), 0);
    // The coming-soon row closes the list.
    const SongModel* last = mgr->getSongList_fuc()[size_t(mgr->getSongCount() - 1)];
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->getIsBottom());
}

// The board's rules put limits on the table: the shrink interval is used as a divisor wherever
// the shrink minimum is not 1, and the step search draws until the distance from the last column
// lies in [IntervalMin, IntervalMax]; from the middle of the range the farthest reachable
// distance is half its width, so IntervalMin must stay clearly below that or the draw never ends.
TEST(Catalogue, DifficultyTableRisesStepByStepWithinTheBoardsLimits) {
    StagedWorld world;
    auto* mgr = SongManagerClass::getInstance();
    ASSERT_EQ(mgr->getDifficultyCount(), 41);
    const DifficultyModel* prev = nullptr;
    for (int level = 0; level < 41; ++level) {
        const DifficultyModel* d = mgr->getDifficultyListId_fuc(level);
        ASSERT_NE(d, nullptr);
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(d->getDifficulty(), level);
        if (d->getBlockScaleMin() != 1.f) {
            EXPECT_GE(d->getScaleNum(), 1);
        }
        EXPECT_LE(d->getBlockScaleMin(), d->getBlockScaleMax());
        EXPECT_LE(d->getIntervalMin(), d->getIntervalMax());
        EXPECT_LE(d->getIntervalMin(), 0.9f * (d->getRightScope() - d->getLeftScope()) / 2);
        EXPECT_LE(d->getMoveMin(), d->getMoveMax());
        EXPECT_LE(d->getSpeedUpMin(), d->getSpeedUpMax());
        if (prev) {
            EXPECT_GE(d->getIntervalMin(), prev->getIntervalMin());
            EXPECT_GE(d->getIntervalMax(), prev->getIntervalMax());
            EXPECT_GE(d->getMoveMax(), prev->getMoveMax());
            EXPECT_LE(d->getBlockScaleMin(), prev->getBlockScaleMin());
        }
        prev = d;
    }
    const DifficultyModel* top = mgr->getDifficultyListId_fuc(40);
    EXPECT_GT(top->getMoveNum(), 0);
    EXPECT_GT(top->getSpeedUpNum(), 0);
    EXPECT_LT(top->getBlockScaleMin(), 1.f);
}
