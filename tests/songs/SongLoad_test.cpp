// Loading song files through SongManagerClass: parse once, reset on a repeat, reparse under
// another name, Base64 files, and damaged or missing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songs/SongChapterModel.h"
#include "songs/SongManagerClass.h"
#include "songs/SongPeriodModel.h"
#include "songs/SongTestWorld.h"
#include "state/GameInitManagerClass.h"
#include "state/LumoDataCodec.h"

namespace {

using songs_test::songFile;
using songs_test::songRow;
using songs_test::SongTestWorld;

// Main-track note strings the stream hands out from the start (stops after `max`).
std::vector<std::string> streamAll(SongManagerClass* songs, size_t max = 50) {
    std::vector<std::string> tokens;
    std::vector<SongNoteModel*> list;
    // The limit ends the loop even if the stream never answers null. Reading uses the stream up,
    // so a second call without a reload in between starts where this one stopped.
    while (tokens.size() < max) {
        SongNoteModel* note = songs->nextTile_fuc(list, nullptr);
        if (note == nullptr) {
            break;
        }
        tokens.push_back(note->getNoteStr());
    }
    return tokens;
}

class SongLoadTest : public ::testing::Test {
  protected:
    // Lists songs 12 and 13 only, so any other id counts as unknown. The song files themselves are
    // written by each test.
    void SetUp() override { world.writeSongList(songRow(0, 12, "120") + songRow(1, 13, "100")); }
    SongTestWorld world;
};

TEST_F(SongLoadTest, SameSongTwiceParsesOnceAndOnlyResets) {
    world.writeAsset("song/12_all", songFile(32, {{"a[K],b[K]", ""}}));
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->loadSong_fuc(12, false);
    SongModel* song = songs->getSong();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(songs->getCurSongID_fuc(), 12);
    EXPECT_TRUE(song->getIsSongLoaded());
    EXPECT_EQ(streamAll(songs), (std::vector<std::string>{"a[K]", "b[K]"}));
    // Holds only because streamAll has just read up to the null at the end.
    EXPECT_TRUE(songs->getIsSongFinished());
    // Kept to compare addresses later: a second parse would build new chapters, so the same
    // pointer shows that the old tree was left alone.
    const SongChapterModel* tree = song->getChapter_fuc(0);

    // The file changes on disk, but a repeated load of the same name keeps the parsed tree and
    // only puts the stream back to its start.
    world.writeAsset("song/12_all", songFile(32, {{"x[K]", ""}}));
    songs->loadSong_fuc(12, true);
    EXPECT_EQ(song->getChapter_fuc(0), tree);
    // Must be checked before streamAll, which would run the stream to its end again.
    EXPECT_FALSE(songs->getIsSongFinished());
    EXPECT_EQ(streamAll(songs), (std::vector<std::string>{"a[K]", "b[K]"}));
}

TEST_F(SongLoadTest, LoadingUnderAnotherNameParsesAgain) {
    world.writeAsset("song/12_all", songFile(32, {{"a[K]", ""}}));
    world.writeAsset("song/13_all", songFile(32, {{"m[K]", ""}}));
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->loadSong_fuc(12, false);
    // Makes 13 the last parsed name. Without this step the next load of 12 would count as a
    // repeat, and its changed file would not be read.
    songs->loadSong_fuc(13, false);
    EXPECT_EQ(streamAll(songs), (std::vector<std::string>{"m[K]"}));

    // Song 12 is loaded, but the last parse was another file: it is read again.
    world.writeAsset("song/12_all", songFile(32, {{"c[K],d[K]", ""}}));
    songs->loadSong_fuc(12, false);
    EXPECT_EQ(songs->getCurSongID_fuc(), 12);
    EXPECT_EQ(streamAll(songs), (std::vector<std::string>{"c[K]", "d[K]"}));
}

TEST_F(SongLoadTest, UnknownIdClearsTheCurrentSong) {
    world.writeAsset("song/12_all", songFile(32, {{"a[K]", ""}}));
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->loadSong_fuc(12, false);
    // Song 12 is loaded first so that there is something to clear. An id outside the list must not
    // leave the earlier song current: the song becomes null, the id 0, and the stream gives
    // nothing.
    songs->loadSong_fuc(99, false);
    EXPECT_EQ(songs->getSong(), nullptr);
    EXPECT_EQ(songs->getCurSongID_fuc(), 0);
    EXPECT_TRUE(streamAll(songs).empty());
}

// Files that cannot become a song: the song stays not loaded, without chapters, and a later
// good file is still picked up.
TEST(SongLoadFileTest, MissingOrDamagedFilesLeaveTheSongUnloaded) {
    // "missing" and "empty" differ although both have empty content: the first writes no file at
    // all, the second a file of zero bytes. "truncated" keeps the first 30 characters of a good
    // file.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing", ""},
        {"empty", ""},
        {"not_json", "chapters: a[K]"},
        {"array_root", "[{\"bpm\":1}]"},
        {"truncated", songFile(32, {{"a[K]", ""}}).substr(0, 30)},
    };
    for (const auto& [name, content] : cases) {
        SongTestWorld fresh;
        fresh.writeSongList(songRow(0, 12, "120"));
        if (name != "missing") {
            fresh.writeAsset("song/12_all", content);
        }
        SongManagerClass* songs = SongManagerClass::getInstance();
        songs->loadSong_fuc(12, false);
        // The song comes from the list, so it is there even when its file cannot be read; only its
        // tree is lacking.
        ASSERT_NE(songs->getSong(), nullptr) << name;
        EXPECT_FALSE(songs->getSong()->getIsSongLoaded()) << name;
        EXPECT_EQ(songs->getSong()->getChapterLength(), 0) << name;
        EXPECT_TRUE(streamAll(songs).empty()) << name;

        fresh.writeAsset("song/12_all", songFile(32, {{"a[K]", ""}}));
        // The same id is loaded again, yet the file is read this time: a failed load must not
        // count as the last parse, or the repaired file would be taken for a repeat and skipped.
        songs->loadSong_fuc(12, false);
        EXPECT_TRUE(songs->getSong()->getIsSongLoaded()) << name;
        EXPECT_EQ(streamAll(songs), (std::vector<std::string>{"a[K]"})) << name;
        // The manager is shared by the whole process, so it is dropped here to keep one case's
        // song and last parsed name out of the next.
        SongManagerClass::destroyInstance();
    }
}

// An object without chapters is a valid, empty song: loaded is true although the chapter count is
// 0. Code that needs notes has to check the count or the stream, not just the loaded flag.
TEST_F(SongLoadTest, ObjectWithoutChaptersIsLoadedAndEmpty) {
    world.writeAsset("song/12_all", "{\"title\":\"none\"}");
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->loadSong_fuc(12, false);
    EXPECT_TRUE(songs->getSong()->getIsSongLoaded());
    EXPECT_EQ(songs->getSong()->getChapterLength(), 0);
    EXPECT_TRUE(streamAll(songs).empty());
}

TEST_F(SongLoadTest, DamagedReloadKeepsThePreviousTree) {
    world.writeAsset("song/12_all", songFile(32, {{"a[K]", ""}}));
    world.writeAsset("song/13_all", songFile(32, {{"m[K]", ""}}));
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->loadSong_fuc(12, false);
    // Without this load of 13 the damaged file of 12 would never be opened, and the test would
    // pass without trying a failed parse.
    songs->loadSong_fuc(13, false);
    world.writeAsset("song/12_all", "{broken");
    songs->loadSong_fuc(12, false);
    // The failed parse takes back neither the flag nor the tree from the first load, so the song
    // still plays its old notes.
    EXPECT_TRUE(songs->getSong()->getIsSongLoaded());
    EXPECT_EQ(streamAll(songs), (std::vector<std::string>{"a[K]"}));
}

TEST(SongLoadFileTest, Base64SongFilesWhenTheConfigurationSaysSo) {
    const std::string json = songFile(32, {{"a[K],b[L]", ""}});
    struct Base64Case {
        const char* name;
        std::string content;
        bool loaded;
    };
    // With the setting on there is no fallback to plain text, so good JSON that is not encoded
    // fails too. The damaged case puts "!!", which is outside the Base64 alphabet, after the first
    // 40 characters and leaves the rest intact, so one bad spot must refuse the whole file.
    const std::vector<Base64Case> cases = {
        {"encoded", lumoSaveData_old(json), true},
        {"plain_json_while_encoded", json, false},
        {"damaged_tail", lumoSaveData_old(json).substr(0, 40) + "!!" + lumoSaveData_old(json).substr(40),
         false},
        {"not_base64", "%%%%", false},
    };
    for (const Base64Case& c : cases) {
        SongTestWorld fresh;
        fresh.writeSongList(songRow(0, 12, "120"));
        fresh.writeAsset("song/12_all", c.content);
        // Must be set before loadSong_fuc, which decides there how to read the file.
        GameInitManagerClass::getInstance()->setIsSongDataEncrypted(true);
        SongManagerClass* songs = SongManagerClass::getInstance();
        songs->loadSong_fuc(12, false);
        EXPECT_EQ(songs->getSong()->getIsSongLoaded(), c.loaded) << c.name;
        if (c.loaded) {
            EXPECT_EQ(streamAll(songs), (std::vector<std::string>{"a[K]", "b[L]"})) << c.name;
        }
        SongManagerClass::destroyInstance();
    }
}

}  // namespace
