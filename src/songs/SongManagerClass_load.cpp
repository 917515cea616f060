// Song-file part of SongManagerClass: finds, decodes and parses "song/<ID>_all".
#include <algorithm>
#include <cstdio>

#include "core/Log.h"
#include "data/DamagedAssets.h"
#include "services/FileUtils.h"
#include "songs/SongChapterModel.h"
#include "songs/SongFileParserClass.h"
#include "songs/SongManagerClass.h"
#include "songs/SongPeriodModel.h"
#include "state/GameInitManagerClass.h"
#include "state/LumoDataCodec.h"

// The song becomes current before any file is read, so it stays current when its file cannot be
// loaded, and an unknown ID leaves no current song.
void SongManagerClass::loadSong_fuc(int id, bool /*flag*/) {
    SongModel* song = getSongByID_fuc(id);
    setSong(song);
    if (song == nullptr) {
        return;
    }
    const std::string name = songFileName(id);

    // reset_fuc works on the current song, hence setSong first. Only the last file name is
    // remembered: loading 1, then 2, then 1 again parses song 1 a second time, although it is
    // still marked loaded.
    if (song->getIsSongLoaded()) {
        reset_fuc();
        if (mLoadedFileName == name) {
            return;
        }
    }
    mLoadedFileName = name;
    parseSongFile(song, name);
}

std::string SongManagerClass::songFileName(int id) {
    char name[48];
    std::snprintf(name, sizeof name, "song/%d_all", id);
    return name;
}

bool SongManagerClass::readSongFileText(const std::string& fileName, std::string* text) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) return false;
    *text = files->getStringFromFile(fileName);
    if (GameInitManagerClass::getInstance()->getIsSongDataEncrypted()) *text = lumoParseData_old(*text);
    return true;
}

// Both failure paths return before the flags change, so a song that was never loaded stays
// unloaded and the next loadSong_fuc tries its file again.
void SongManagerClass::parseSongFile(SongModel* song, const std::string& fileName) {
    std::string text;
    if (!readSongFileText(fileName, &text)) {
        ENG_LOGW("song file \"%s\" not found; song %d keeps its tiles", fileName.c_str(), song->getID());
        return;
    }
    if (!SongFileParserClass::parse_fuc(text, song)) {
        ENG_LOGW("song file \"%s\" is not a JSON object; song %d keeps its tiles", fileName.c_str(),
                 song->getID());
        return;
    }
    // The new tree starts at its first tile (parse_fuc put the chapter cursor at 0).
    mIsSongFinished = false;
    song->setIsSongLoaded(true);
}

std::vector<double> SongManagerClass::getClickTrackBeats_fuc() {
    std::vector<double> beats;
    std::string text;
    if (!readSongFileText(kClickTrackFile, &text)) {
        ENG_LOGW("click track \"%s\" not found", kClickTrackFile);
        return beats;
    }
    // Not a catalogue song: its own chapter gives the tempo (the content tools render it so).
    SongModel* track = SongModel::create();
    if (!SongFileParserClass::parse_fuc(text, track) || track->getChapters().empty()) {
        ENG_LOGW("click track \"%s\" is not a song file", kClickTrackFile);
        return beats;
    }
    // parse_fuc times notes by the song's BPM, not the chapter's. The first pass therefore serves
    // only to find the tempo; the second replaces the chapters with correctly timed notes. At BPM
    // 120 and base 0.5, a note of 1 beat lasts 1 * 60 / (120 * 0.5) = 1 second.
    track->setBPM(track->getChapters().front()->getBPM());
    SongFileParserClass::parse_fuc(text, track);
    double at = 0.0;
    for (const SongChapterModel* chapter : track->getChapters()) {
        for (const SongPeriodModel* period : chapter->getPeriods()) {
            for (const SongNoteModel* note : period->getMainNotes()) {
                // The start is stored before the note's length is added, and rests move the time
                // on without a click: a note, a rest and a note of 0.5 s each give 0.0 and 1.0.
                if (!note->getIsEmpty()) beats.push_back(at);
                at += note->getPlayTime();
            }
        }
    }
    // Without a tempo each note has length 0, which would put every click at 0.
    if (!(track->getBPM() > 0.0f)) beats.clear();  // no tempo: no times either
    return beats;
}

// The verdict, None included, is kept by ID, so a later call neither reads the file nor reports it
// again. The file is parsed into a temporary song, which leaves the catalogue song's tiles and
// cursors alone.
SongManagerClass::SongProblem SongManagerClass::getSongProblem_fuc(int id) {
    const auto known = mProblems.find(id);
    if (known != mProblems.end()) return known->second;
    const SongModel* song = getSongByID_fuc(id);
    SongProblem problem = SongProblem::None;
    if (song == nullptr || std::find(mDamagedRows.begin(), mDamagedRows.end(), song) != mDamagedRows.end()) {
        problem = SongProblem::CatalogueRow;
    } else {
        const std::string name = songFileName(id);
        std::string text;
        if (!readSongFileText(name, &text)) {
            problem = SongProblem::SongFile;
            DamagedAssets::report(name, "missing");
        } else if (const SongFileStats stats = SongFileParserClass::computeStats_fuc(text); !stats.valid) {
            problem = SongProblem::SongFile;
            DamagedAssets::report(name, "not a song file");
        } else if (stats.tilesNum <= 0) {
            problem = SongProblem::SongFile;
            DamagedAssets::report(name, "no tile to play");
        }
    }
    mProblems.emplace(id, problem);
    return problem;
}

const char* SongManagerClass::songProblemTextKey_fuc(SongProblem problem) {
    switch (problem) {
        case SongProblem::CatalogueRow:
            return "song_unavailable_list";
        case SongProblem::SongFile:
            return "song_unavailable_file";
        case SongProblem::None:
            break;
    }
    return "";
}

// Walks the main tracks on each call; a loaded song made only of rests answers false.
bool SongManagerClass::hasTilesToPlay_fuc() const {
    return mSong != nullptr && mSong->getIsSongLoaded() && SongFileParserClass::computeStats_fuc(mSong).tilesNum > 0;
}
