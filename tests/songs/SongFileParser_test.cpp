/*
 * Checks how song text becomes a tree of chapters, periods and notes, and how tile count and score
 * are worked out from the same kind of text. The tree tests hand a bare song to the parser, then
 * walk from the song down to single notes, comparing back links, indices, lengths and times. A
 * parameterised test feeds damaged text to a song that already holds a small tree, so a rejection
 * shows as the old tree still being there. The statistics test needs no song, as its numbers come
 * from the text alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "songs/SongChapterModel.h"
#include "songs/SongFileParserClass.h"
#include "songs/SongModel.h"
#include "songs/SongNoteModel.h"
#include "songs/SongPeriodModel.h"
#include "songs/SongTestWorld.h"

namespace {

using songs_test::songFile;

// Owns a bare song with a catalogue BPM for the parser to fill.
struct BareSong {
    explicit BareSong(float bpm) {
        song = new SongModel();
        song->setBPM(bpm);
    }
    // Drops the reference taken with new. This also runs when a failed ASSERT returns early from
    // the test, so the song does not leak then.
    ~BareSong() { song->release(); }
    SongModel* song;
};

TEST(SongFileParserTest, BuildsTreeWithIndicesTimesAndLengths) {
    BareSong s(120.0f);
    const std::string text =
        "{\"ignored\":1,\"chapters\":[{\"bpm\":60,\"baseBeats\":32,\"periods\":["
        "{\"main\":\"c1[K],,e1[L],\",\"second\":\"g1[G]\"},{\"main\":\"(c1&e1)[J]\",\"second\":\"\"}]},"
        "{\"bpm\":90,\"baseBeats\":16,\"periods\":[{\"main\":\"O[K]\",\"second\":\"\"}]}]}";
    ASSERT_TRUE(SongFileParserClass::parse_fuc(text, s.song));
    ASSERT_EQ(s.song->getChapterLength(), 2);

    SongChapterModel* first = s.song->getChapter_fuc(0);
    EXPECT_EQ(first->getSong(), s.song);
    EXPECT_FLOAT_EQ(first->getBPM(), 60.0f);
    EXPECT_FLOAT_EQ(first->getBaseBeats(), 32.0f);
    ASSERT_EQ(first->getPeriodLength(), 2);

    SongPeriodModel* period = first->getPeriod_fuc(0);
    EXPECT_EQ(period->getChapterModel(), first);
    ASSERT_EQ(period->getMainLength(), 2);  // the empty tokens are skipped
    EXPECT_EQ(period->getSecondLength(), 1);
    const SongNoteModel* c1 = period->getMainNote_fuc(0);
    const SongNoteModel* e1 = period->getMainNote_fuc(1);
    EXPECT_EQ(c1->getNoteStr(), "c1[K]");
    EXPECT_EQ(e1->getNoteStr(), "e1[L]");
    EXPECT_EQ(c1->getTileIndex(), 0);
    // The skipped empty token uses up no index: e1 is the third slot in the text but gets 1.
    EXPECT_EQ(e1->getTileIndex(), 1);
    EXPECT_EQ(c1->getPeriodModel(), period);
    // 16 units at base 32: one tile; the song's BPM 120 (not the chapter's 60) times it.
    EXPECT_FLOAT_EQ(c1->getTileLength(), 1.0f);
    // One tile lasts 30 / BPM seconds, here 30 / 120 = 0.25; the chapter's 60 would give 0.5.
    EXPECT_FLOAT_EQ(c1->getPlayTime(), 0.25f);
    // [L] is 8 units and a tile is half the base, so 8 / (32 / 2) = 0.5.
    EXPECT_FLOAT_EQ(e1->getTileLength(), 0.5f);
    // The second track numbers its own notes from 0. Its [G] is 256 units, 256 / 16 = 16 tiles.
    EXPECT_EQ(period->getSecondNotes()[0]->getTileIndex(), 0);
    EXPECT_FLOAT_EQ(period->getSecondNotes()[0]->getTileLength(), 16.0f);

    // Tile indices restart in every period.
    EXPECT_EQ(first->getPeriod_fuc(1)->getMainNote_fuc(0)->getTileIndex(), 0);
    const SongNoteModel* rest = s.song->getChapter_fuc(1)->getPeriod_fuc(0)->getMainNote_fuc(0);
    EXPECT_TRUE(rest->getIsEmpty());
    // Base 16 makes a tile 8 units, so [K] spans 16 / 8 = 2 tiles, which take 2 * 0.25 s at BPM
    // 120. A rest is measured like a sounding note.
    EXPECT_FLOAT_EQ(rest->getTileLength(), 2.0f);
    EXPECT_FLOAT_EQ(rest->getPlayTime(), 0.5f);
}

// Damaged or hostile song files: each either is rejected (song untouched) or gives a consistent
// tree; none crashes. `chapters`/`mainNotes` describe the resulting first chapter / first period.
struct DamagedCase {
    const char* name;
    std::string text;
    bool accepted;
    // Read only for accepted texts. For a rejected one the test expects the single chapter and
    // single note it loaded beforehand, so the 0 and -1 in those rows have no effect.
    int chapters;
    int mainNotes;  // notes in the first period of the first chapter, -1 when there is none
};

// Test names and failure messages show the case by its name.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class SongFileDamagedTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(SongFileDamagedTest, RejectsOrBuildsConsistentSong) {
    const DamagedCase& c = GetParam();
    BareSong s(100.0f);
    // A previous tree that a rejected text must leave in place.
    ASSERT_TRUE(SongFileParserClass::parse_fuc(songFile(32, {{"a[K]", ""}}), s.song));
    EXPECT_EQ(SongFileParserClass::parse_fuc(c.text, s.song), c.accepted);
    const int expectedChapters = c.accepted ? c.chapters : 1;
    EXPECT_EQ(s.song->getChapterLength(), expectedChapters);
    EXPECT_EQ(static_cast<int>(s.song->getChapters().size()), expectedChapters);
    // A song without chapters must answer index 0 with null, and so must a chapter without
    // periods; the lookups below rely on that.
    const SongChapterModel* chapter = s.song->getChapter_fuc(0);
    const SongPeriodModel* period = chapter != nullptr ? chapter->getPeriod_fuc(0) : nullptr;
    const int expectedNotes = c.accepted ? c.mainNotes : 1;
    // -1 tells a missing period apart from a period that exists but has no notes, which gives 0.
    EXPECT_EQ(period != nullptr ? period->getMainLength() : -1, expectedNotes);
    for (const SongChapterModel* ch : s.song->getChapters()) {
        for (const SongPeriodModel* p : ch->getPeriods()) {
            EXPECT_EQ(p->getMainLength(), static_cast<int>(p->getMainNotes().size()));
            for (const SongNoteModel* n : p->getMainNotes()) {
                // Guards the division by the base. For base_tiny, 256 / (1e-38 / 2) is about 5e40,
                // beyond the float limit of about 3.4e38, so a plain division would end in
                // infinity.
                EXPECT_TRUE(std::isfinite(n->getTileLength()));
                EXPECT_TRUE(std::isfinite(n->getPlayTime()));
                EXPECT_GE(n->getTileLength(), 0.0f);
                EXPECT_GE(n->getPlayTime(), 0.0f);
            }
        }
    }
}

// Builds well-formed nesting such as "[[]]" for depth 2. At 200000 levels a reader that recurses
// once per level could exhaust the stack. Alone the text is refused, like the shallow array root;
// under an unrelated key of an object it is accepted.
std::string deepArray(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Each non-empty piece between commas becomes a note whatever it holds, so odd_tokens gives four.
// The binary case passes its length because a plain literal would end at the leading zero byte.
// Case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SongFileDamagedTest,
    ::testing::Values(
        DamagedCase{"empty", "", false, 0, -1},
        DamagedCase{"truncated", "{\"chapters\":[{\"bpm\":100,", false, 0, -1},
        DamagedCase{"array_root", "[1,2,3]", false, 0, -1},
        DamagedCase{"string_root", "\"chapters\"", false, 0, -1},
        DamagedCase{"binary", std::string("\x00\xff\xfe{\x01", 5), false, 0, -1},
        DamagedCase{"deep_nesting", deepArray(200000), false, 0, -1},
        DamagedCase{"deep_nesting_in_object", "{\"x\":" + deepArray(200000) + "}", true, 0, -1},
        DamagedCase{"no_chapters", "{}", true, 0, -1},
        DamagedCase{"chapters_not_array", "{\"chapters\":{\"bpm\":1}}", true, 0, -1},
        DamagedCase{"chapter_entries_not_objects", "{\"chapters\":[1,\"x\",null,{\"baseBeats\":32}]}", true,
                    1, -1},
        DamagedCase{"periods_not_array", "{\"chapters\":[{\"baseBeats\":32,\"periods\":7}]}", true, 1, -1},
        DamagedCase{"main_not_string",
                    "{\"chapters\":[{\"baseBeats\":32,\"periods\":[{\"main\":5,\"second\":\"a[K]\"}]}]}",
                    true, 1, 0},
        DamagedCase{"tracks_missing", "{\"chapters\":[{\"baseBeats\":32,\"periods\":[{}]}]}", true, 1, 0},
        DamagedCase{"base_zero", songFile(0, {{"a[K],b[L]", ""}}), true, 1, 2},
        DamagedCase{"base_negative", songFile(-16, {{"a[K]", ""}}), true, 1, 1},
        DamagedCase{"base_missing_bpm_text",
                    "{\"chapters\":[{\"bpm\":\"fast\",\"periods\":[{\"main\":\"a[K]\",\"second\":\"\"}]}]}",
                    true, 1, 1},
        DamagedCase{"base_huge",
                    "{\"chapters\":[{\"bpm\":1,\"baseBeats\":1e300,\"periods\":[{\"main\":\"a[K]\","
                    "\"second\":\"\"}]}]}",
                    true, 1, 1},
        DamagedCase{"base_tiny",
                    "{\"chapters\":[{\"bpm\":1,\"baseBeats\":1e-38,\"periods\":[{\"main\":\"a[G]\","
                    "\"second\":\"\"}]}]}",
                    true, 1, 1},
        DamagedCase{"only_commas", songFile(32, {{",,,,", ",,"}}), true, 1, 0},
        DamagedCase{"odd_tokens", songFile(32, {{"((((,]]]],[[[[,\\u0000x[K]", ""}}), true, 1, 4}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(SongFileParserTest, BaseOfZeroGivesNotesNoLength) {
    BareSong s(120.0f);
    ASSERT_TRUE(SongFileParserClass::parse_fuc(songFile(0, {{"a[K]", ""}}), s.song));
    const SongNoteModel* note = s.song->getChapter_fuc(0)->getPeriod_fuc(0)->getMainNote_fuc(0);
    EXPECT_EQ(note->getTileLength(), 0.0f);
    EXPECT_EQ(note->getPlayTime(), 0.0f);

    // A song BPM of 0 cannot time notes either, but the tile length is still known.
    BareSong still(0.0f);
    // The time would be 30 / 0 seconds per tile, so it is given as 0, while the length 16 / 16 = 1
    // does not depend on BPM.
    ASSERT_TRUE(SongFileParserClass::parse_fuc(songFile(32, {{"a[K]", ""}}), still.song));
    const SongNoteModel* timed = still.song->getChapter_fuc(0)->getPeriod_fuc(0)->getMainNote_fuc(0);
    EXPECT_EQ(timed->getPlayTime(), 0.0f);
    EXPECT_FLOAT_EQ(timed->getTileLength(), 1.0f);
}

// The song list's TilesNum and FullScore follow from the main track: rests do not count, a tile
// of at most one unit scores 1, a longer one ceil(length) + 1; the second track never counts.
TEST(SongFileParserTest, CatalogueStatsFollowTheMainTrack) {
    struct StatsCase {
        std::string text;
        bool valid;
        int tiles;
        int score;
    };
    // In the two-period row, [J] is 32 / 16 = 2 tiles and scores 3, [H] is 128 / 16 = 8 tiles and
    // scores 9, and the two rests add nothing. In the first row the two second-track notes leave
    // the result at one tile.
    const std::vector<StatsCase> cases = {
        {songFile(32, {{"a[K]", "b[K],c[K]"}}), true, 1, 1},
        {songFile(32, {{"a[L],b[K]", ""}}), true, 2, 2},  // 0.5 and 1.0 tiles
        {songFile(32, {{"a[KO]", ""}}), true, 1, 3},      // 17/16 -> ceil 2, + 1
        {songFile(32, {{"a[J]", ""}, {"b[H],O[G],empty[K]", ""}}), true, 2, 3 + 9},
        {songFile(32, {{"O[K],(c1&mute)[K]", ""}}), true, 0, 0},
        {"{}", true, 0, 0},
        {"not json", false, 0, 0},
    };
    for (const StatsCase& c : cases) {
        const SongFileStats stats = SongFileParserClass::computeStats_fuc(std::string_view(c.text));
        // "{}" and unreadable text both give zero tiles and zero score; only this flag tells them
        // apart.
        EXPECT_EQ(stats.valid, c.valid) << c.text;
        EXPECT_EQ(stats.tilesNum, c.tiles) << c.text;
        EXPECT_EQ(stats.fullScore, c.score) << c.text;
    }
}

}  // namespace
