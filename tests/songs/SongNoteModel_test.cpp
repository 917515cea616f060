/*
 * Checks how a single note token such as "(c1&e1)[L]" is read into names, a counted length, a
 * duration and two flags. A table of tokens fixes the reading rules case by case, and separate
 * tests cover the duration letters and the copying and empty factories. The last test feeds seeded
 * random bytes to the reader and checks only relations that hold for any input.
 */
#include "songs/SongNoteModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "core/Ref.h"

namespace {

using namespace std::string_literals;

struct TokenCase {
    const char* token;
    std::vector<std::string> names;
    // Counts the names ended by "&", ")" or "[", but not those ended by "~": "(c1&e1)[L]" gives 2,
    // while "c1~e1[M]" has two names and gives 1.
    float length;
    int beats;
    bool empty;
    bool gliding;
};

// Test names and failure messages show the case by its token.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.token; }

class SongNoteTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(SongNoteTokenTest, ReadsNamesLengthDurationAndFlags) {
    const TokenCase& c = GetParam();
    // Made with new, so the test owns it and must release it at the end; notes from the create
    // factories are left to the autorelease pool.
    auto* note = new SongNoteModel();
    note->parseToken_fuc(c.token);
    EXPECT_EQ(note->getNames(), c.names);
    EXPECT_FLOAT_EQ(note->getLength(), c.length);
    EXPECT_EQ(note->getNoteBeats(), c.beats);
    EXPECT_EQ(note->getIsEmpty(), c.empty);
    EXPECT_EQ(note->getIsGliding(), c.gliding);
    EXPECT_EQ(note->getNoteStr(), c.token);
    note->release();
}

// "O" is stored as "mute". A "[" with no name pending adds nothing, which is why "(c1&e1)[L]" has
// two names and not a third, empty one. In "c1[K&L]" the "&" adds an empty name, while the
// duration still sums to 16 + 8 = 24.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SongNoteTokenTest,
    ::testing::Values(
        TokenCase{"c1[L]", {"c1"}, 1, 8, false, false},
        TokenCase{"(c1&e1&g1)[K]", {"c1", "e1", "g1"}, 3, 16, false, false},
        TokenCase{"(c1&e1)[L]", {"c1", "e1"}, 2, 8, false, false},
        TokenCase{"c1~e1[M]", {"c1", "e1"}, 1, 4, false, true},
        TokenCase{"O[L]", {"mute"}, 1, 8, true, false}, TokenCase{"mute[L]", {"mute"}, 1, 8, true, false},
        TokenCase{"empty[M]", {"empty"}, 1, 4, true, false},
        TokenCase{"(c1&O)[L]", {"c1", "mute"}, 2, 8, true, false},  // one rest name empties a chord
        TokenCase{"c1[KL]", {"c1"}, 1, 24, false, false}, TokenCase{"c1[KX]", {"c1"}, 1, 16, false, false},
        TokenCase{"c1[GHIJKLMNO]", {"c1"}, 1, 511, false, false},
        TokenCase{"C-99[L]", {"C-99"}, 1, 8, false, false},
        TokenCase{"#A-2[N]", {"#A-2"}, 1, 2, false, false},
        // A name never ended by "&", ")", "~" or "[" is dropped.
        TokenCase{"c1", {}, 0, 0, false, false}, TokenCase{"c1[L]e1", {"c1"}, 1, 8, false, false},
        // "<" and ">" throw away what was read so far.
        TokenCase{"x<c1[L]", {"c1"}, 1, 8, false, false}, TokenCase{"c1>[L]", {}, 0, 8, false, false},
        // Ending an empty name still adds it (and counts it for "&" and ")").
        TokenCase{"&", {""}, 1, 0, false, false}, TokenCase{"~", {""}, 0, 0, false, true},
        TokenCase{"()[L]", {""}, 1, 8, false, false},
        // Special characters act the same inside brackets.
        TokenCase{"c1[K&L]", {"c1", ""}, 2, 24, false, false},
        // An unterminated duration leaves NoteBeats 0; a later bracket pair replaces an earlier one.
        TokenCase{"c1[L", {"c1"}, 1, 0, false, false}, TokenCase{"c1[L][K]", {"c1"}, 1, 16, false, false},
        TokenCase{"", {}, 0, 0, false, false}));

TEST(SongNoteModelTest, DurationLettersSumAndSaturate) {
    // Letters are case-sensitive, and unknown ones add nothing without ending the sum: "LxL" is 8
    // + 8 = 16.
    const std::vector<std::pair<std::string, int>> cases = {
        {"G", 256}, {"H", 128}, {"I", 64}, {"J", 32}, {"K", 16},  {"L", 8},   {"M", 4},
        {"N", 2},   {"O", 1},   {"", 0},   {"g", 0},  {"KK", 32}, {"LxL", 16}};
    for (const auto& [letters, beats] : cases) {
        EXPECT_EQ(SongNoteModel::getDurationByChar(letters), beats) << letters;
    }
    // 9 million "G" would be 2.3e9 units: saturates instead of wrapping negative.
    EXPECT_EQ(SongNoteModel::getDurationByChar(std::string(9'000'000, 'G')),
              std::numeric_limits<int32_t>::max());
}

TEST(SongNoteModelTest, CopyAndEmptyFactories) {
    // Taken before any note exists, so that the count after the drain can show a leak.
    const long live = eng::Ref::liveCount();
    {
        SongNoteModel* source = SongNoteModel::create(std::string_view("(c1&e1)[L]"));
        source->setTileIndex(4);
        source->setTileLength(0.5f);
        source->setPlayTime(0.25f);
        SongNoteModel* copy = SongNoteModel::create(source);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->getNames(), source->getNames());
        EXPECT_EQ(copy->getNoteStr(), "(c1&e1)[L]");
        EXPECT_EQ(copy->getTileIndex(), 4);
        EXPECT_FLOAT_EQ(copy->getTileLength(), 0.5f);
        EXPECT_FLOAT_EQ(copy->getPlayTime(), 0.25f);
        EXPECT_FLOAT_EQ(copy->getLength(), 2.0f);
        // The cast picks the copying overload. A null source gives null, not an empty note.
        EXPECT_EQ(SongNoteModel::create(static_cast<const SongNoteModel*>(nullptr)), nullptr);

        SongNoteModel* rest = SongNoteModel::createEmpty(12);
        // This note is a rest without having a rest name, unlike a parsed note, whose flag follows
        // from its names.
        EXPECT_TRUE(rest->getIsEmpty());
        EXPECT_EQ(rest->getNoteBeats(), 12);
        EXPECT_TRUE(rest->getNames().empty());
    }
    // Nothing here releases the factory notes by hand; the drain frees them, so the pointers above
    // must not be used afterwards.
    eng::AutoreleasePool::drain();
    EXPECT_EQ(eng::Ref::liveCount(), live);
}

// Any byte string is a token: the reader never fails and its results stay consistent.
TEST(SongNoteModelTest, RandomBytesGiveConsistentNotes) {
    // The fixed seed repeats the same tokens on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    // The s suffix keeps the characters after the zero byte, which would end a plain literal.
    const std::string alphabet = "()&~<>[]GHIJKLMNOc1#-Xempty\0\xff,"s;
    for (int round = 0; round < 3000; ++round) {
        std::string token(rng() % 40, '\0');
        for (char& ch : token) {
            // About one character in four is any byte; the rest come from the alphabet, so that
            // brackets and separators turn up often enough to reach the parsing rules.
            ch = (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        }
        auto* note = new SongNoteModel();
        note->parseToken_fuc(token);
        EXPECT_GE(note->getNoteBeats(), 0);
        // Each counted name is also stored, while "~" stores a name without counting it, so the
        // length can fall below the number of names but not exceed it.
        EXPECT_LE(note->getLength(), static_cast<float>(note->getNames().size()));
        bool hasRest = false;
        for (const std::string& name : note->getNames()) {
            EXPECT_NE(name, "O");
            hasRest = hasRest || name == "mute" || name == "empty";
        }
        EXPECT_EQ(note->getIsEmpty(), hasRest) << token;
        note->release();
    }
}

}  // namespace
