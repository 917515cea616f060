// The tile stream: SongManagerClass::nextTile_fuc walks the main tracks of the current song.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "songs/SongManagerClass.h"
#include "songs/SongTestWorld.h"

namespace {

using songs_test::songFile;
using songs_test::songRow;
using songs_test::SongTestWorld;

struct StreamCase {
    const char* name;
    std::string file;
    std::vector<std::string> tokens;  // what the stream hands out, in order
    bool finished;                    // the finished flag once it runs dry
};

// Test names and failure messages show the case by its name.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class TileStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(TileStreamTest, HandsOutMainNotesInOrder) {
    const StreamCase& c = GetParam();
    SongTestWorld world;
    world.writeSongList(songRow(0, 5, "120"));
    world.writeAsset("song/5_all", c.file);
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->loadSong_fuc(5, false);

    // The board's list always comes back empty; a stale entry must be cleared.
    auto* stale = new SongNoteModel();
    std::vector<SongNoteModel*> list;
    std::vector<std::string> got;
    for (size_t i = 0; i < c.tokens.size() + 2; ++i) {
        list.assign(1, stale);
        SongNoteModel* note = songs->nextTile_fuc(list, stale);
        if (note == nullptr) {
            break;
        }
        EXPECT_TRUE(list.empty());
        got.push_back(note->getNoteStr());
    }
    EXPECT_EQ(got, c.tokens);
    EXPECT_EQ(songs->getIsSongFinished(), c.finished);
    if (c.finished) {
        // After the last tile the stream answers null without touching the list.
        list.assign(1, stale);
        EXPECT_EQ(songs->nextTile_fuc(list, nullptr), nullptr);
        EXPECT_EQ(list.size(), 1u);
    }

    // A reset starts over from the first tile.
    songs->reset_fuc();
    EXPECT_FALSE(songs->getIsSongFinished());
    if (!c.tokens.empty()) {
        SongNoteModel* first = songs->nextTile_fuc(list, nullptr);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getNoteStr(), c.tokens.front());
    }
    stale->release();
}

std::string twoChapters() {
    return "{\"chapters\":["
           "{\"bpm\":1,\"baseBeats\":32,\"periods\":[{\"main\":\"a[K],b[K]\",\"second\":\"z[K]\"},"
           "{\"main\":\"c[K]\",\"second\":\"\"}]},"
           "{\"bpm\":1,\"baseBeats\":16,\"periods\":[{\"main\":\"d[K]\",\"second\":\"y[K],x[K]\"}]}]}";
}

INSTANTIATE_TEST_SUITE_P(
    Songs, TileStreamTest,
    ::testing::Values(
        StreamCase{"two_notes", songFile(32, {{"c1[K],e1[K]", "g[K],a[K],b[K]"}}), {"c1[K]", "e1[K]"}, true},
        StreamCase{"chapters_and_periods", twoChapters(), {"a[K]", "b[K]", "c[K]", "d[K]"}, true},
        // An empty main track ends the stream at that period, even with notes after it.
        StreamCase{
            "empty_period_stops", songFile(32, {{"a[K]", ""}, {"", "b[K]"}, {"c[K]", ""}}), {"a[K]"}, false},
        StreamCase{"rests_are_tiles",
                   songFile(32, {{"O[L],a[K],empty[M]", ""}}),
                   {"O[L]", "a[K]", "empty[M]"},
                   true},
        StreamCase{"no_chapters", "{}", {}, false},
        StreamCase{"chapter_without_periods", "{\"chapters\":[{\"baseBeats\":32}]}", {}, false}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST(TileStreamRestTest, RestNoteIsHandedOutAsEmpty) {
    SongTestWorld world;
    world.writeSongList(songRow(0, 5, "120"));
    world.writeAsset("song/5_all", songFile(32, {{"O[L]", ""}}));
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->loadSong_fuc(5, false);
    std::vector<SongNoteModel*> list;
    SongNoteModel* rest = songs->nextTile_fuc(list, nullptr);
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(rest->getIsEmpty());
    EXPECT_FLOAT_EQ(rest->getTileLength(), 0.5f);
}

TEST(TileStreamRestTest, NoCurrentSongGivesNothing) {
    SongTestWorld world;
    SongManagerClass* songs = SongManagerClass::getInstance();
    std::vector<SongNoteModel*> list(2, nullptr);
    EXPECT_EQ(songs->nextTile_fuc(list, nullptr), nullptr);
    EXPECT_EQ(list.size(), 2u);
    songs->reset_fuc();  // harmless without a song
}

}  // namespace
