// Catalogue part of SongManagerClass: the song list, the difficulty table and the look-ups.
#include "songs/SongManagerClass.h"

#include <sys/stat.h>

#include <cstddef>

#include "core/Log.h"
#include "data/AssetManifest.h"
#include "data/DamagedAssets.h"
#include "data/GCCsvHelperClass.h"
#include "services/FileUtils.h"

namespace {

// Null until the first getInstance() and again after destroyInstance(). There is no lock, so
// creation and destruction must not overlap on different threads.
SongManagerClass* gInstance = nullptr;

// A damaged table must not pass for a short one: every data row with fewer fields than the
// header is named, and a file of another size than the packaged one is reported with how many
// rows it still gave.
void reportDamage(const GCCsvHelperClass& csv, const char* path, const char* what, int kept) {
    // The header's field count is the width each data row is measured against: under a header of 5
    // fields, a row with 3 is logged as "3 of 5".
    const unsigned header = csv.getFieldCount(0);
    if (csv.getRowCount() < 2) ENG_LOGE("%s has no %s below its header", path, what);
    for (unsigned row = 1; row < csv.getRowCount(); ++row) {
        if (csv.getFieldCount(row) < header) {
            ENG_LOGE("%s row %u has %u of %u columns; the missing ones keep their defaults", path, row,
                     csv.getFieldCount(row), header);
        }
    }
    const AssetManifest& manifest = AssetManifest::shared();
    const int64_t expected = manifest.expectedSize(path);
    // A negative expected size leaves nothing to compare with, so the size check is skipped.
    if (expected < 0) return;
    const std::string full = eng::FileUtils::getInstance()->fullPathForFilename(path);
    if (full != manifest.root() + path) return;  // not the packaged copy (a test or override)
    struct stat st {};
    // -1 marks a file that stat could not read. The expected size is 0 or more here, so that case
    // counts as a mismatch and is logged.
    const int64_t actual = ::stat(full.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    if (actual != expected) {
        ENG_LOGE("%s is %lld bytes but the packaged table has %lld: it is damaged, only %d %s were read", path,
                 static_cast<long long>(actual), static_cast<long long>(expected), kept, what);
    }
}

}  // namespace

SongManagerClass* SongManagerClass::getInstance() {
    if (gInstance == nullptr) {
        gInstance = new SongManagerClass();
    }
    return gInstance;
}

void SongManagerClass::destroyInstance() {
    // The destructor releases the songs and levels, so pointers taken from the old manager must
    // not be used afterwards unless the caller retained them. Deleting null does nothing, which
    // makes a second call harmless.
    delete gInstance;
    gInstance = nullptr;
}

SongManagerClass::SongManagerClass() {
    readSongList();
    readDifficultyTable();
}

SongManagerClass::~SongManagerClass() {
    // Walks all 300 slots, not just the filled ones, hence the null check. The release drops the
    // reference held since readSongList() created the song.
    for (SongModel*& song : mSongs) {
        if (song != nullptr) {
            song->release();
            song = nullptr;
        }
    }
    for (DifficultyModel*& level : mDifficulties) {
        if (level != nullptr) {
            level->release();
            level = nullptr;
        }
    }
}

void SongManagerClass::readSongList() {
    GCCsvHelperClass csv;
    if (!csv.openAndResolveFile_fuc("data/song_list.csv")) {
        ENG_LOGW("song list \"data/song_list.csv\" could not be read; the catalogue is empty");
        DamagedAssets::report("data/song_list.csv", "the song list cannot be read");
        return;
    }
    const unsigned columns = csv.getColumnCount();
    // Row 0 is the header.
    for (unsigned row = 1; row < csv.getRowCount() && mSongCount < kMaxSongs; ++row) {
        auto* song = new SongModel();
        for (unsigned col = 0; col < columns; ++col) {
            song->setColumnText_fuc(col, csv.getData(row, col));
        }
        mSongs[static_cast<size_t>(mSongCount++)] = song;
        // A cut or garbled row cannot say which song it is or how fast it goes: no run of it.
        if (csv.getFieldCount(row) < csv.getFieldCount(0) || song->getID() <= 0 || !(song->getBPM() > 0.0f)) {
            mDamagedRows.push_back(song);
        }
    }
    if (!mDamagedRows.empty()) {
        DamagedAssets::report("data/song_list.csv", std::to_string(mDamagedRows.size()) + " of " +
                                                        std::to_string(mSongCount) + " songs cannot be read");
    } else if (mSongCount == 0) {
        DamagedAssets::report("data/song_list.csv", "no song below the header");
    }
    if (csv.getRowCount() > static_cast<unsigned>(kMaxSongs) + 1) {
        ENG_LOGW("song list has %u songs; only the first %d are kept", csv.getRowCount() - 1, kMaxSongs);
    }
    reportDamage(csv, "data/song_list.csv", "songs", mSongCount);
}

void SongManagerClass::readDifficultyTable() {
    GCCsvHelperClass csv;
    if (!csv.openAndResolveFile_fuc("data/difficulty.csv")) {
        ENG_LOGW("difficulty table \"data/difficulty.csv\" could not be read; it is empty");
        return;
    }
    const unsigned columns = csv.getColumnCount();
    // Data row 1 goes to slot 0, so level 0 is the first row below the header. Reading stops once
    // 41 slots are filled.
    for (unsigned row = 1; row < csv.getRowCount() && mDifficultyCount < kMaxDifficulties; ++row) {
        auto* level = new DifficultyModel();
        for (unsigned col = 0; col < columns; ++col) {
            level->setColumnText_fuc(col, csv.getData(row, col));
        }
        mDifficulties[static_cast<size_t>(mDifficultyCount++)] = level;
    }
    reportDamage(csv, "data/difficulty.csv", "difficulty levels", mDifficultyCount);
}

SongModel* SongManagerClass::getSongByID_fuc(int id) const {
    // Slots below mSongCount are filled, so they need no null check. When two rows share an ID,
    // the earlier one is found.
    for (int i = 0; i < mSongCount; ++i) {
        if (mSongs[static_cast<size_t>(i)]->getID() == id) {
            return mSongs[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

void SongManagerClass::loadSongByIndex_fuc(int index) {
    if (mSongCount == 0) {
        return;
    }
    // The list has positions 0 .. count-1; anything else (the count itself included) means the
    // first song rather than a read past the filled slots.
    if (index < 0 || index >= mSongCount) {
        index = 0;
    }
    // The position is turned into an ID and searched for again, so with a duplicated ID the first
    // song bearing it is loaded, whichever position was asked for.
    loadSong_fuc(mSongs[static_cast<size_t>(index)]->getID(), false);
}

DifficultyModel* SongManagerClass::getDifficultyListId_fuc(int level) const {
    if (level < 0) {
        return nullptr;
    }
    // Levels past the capacity share the last slot: 41 and 60 both read slot 40. With only 10
    // levels read, those and level 12 alike find an empty slot and answer null, so callers must
    // check.
    if (level >= kMaxDifficulties) {
        level = kMaxDifficulties - 1;
    }
    return mDifficulties[static_cast<size_t>(level)];
}

int SongManagerClass::getCurSongID_fuc() const { return mSong != nullptr ? mSong->getID() : 0; }
