// Song-file part of SongManagerClass: finds, decodes and parses "song/<ID>_all".
#include <cstdio>

#include "core/Log.h"
#include "services/FileUtils.h"
#include "songs/SongFileParserClass.h"
#include "songs/SongManagerClass.h"
#include "state/GameInitManagerClass.h"
#include "state/LumoDataCodec.h"

void SongManagerClass::loadSong_fuc(int id, bool /*flag*/) {
    SongModel* song = getSongByID_fuc(id);
    // Done before the file is touched, so the current song changes even when loading it then
    // fails.
    setSong(song);
    if (song == nullptr) {
        return;
    }
    char name[48];
    std::snprintf(name, sizeof name, "song/%d_all", id);

    // A parsed song is rewound first, but only the latest file name is remembered: loading song 1,
    // then 2, then 1 again parses song 1 a second time.
    if (song->getIsSongLoaded()) {
        reset_fuc();
        if (mLoadedFileName == name) {
            return;
        }
    }
    // Recorded even if the parse then fails; a song whose loaded flag is still unset gets another
    // try on the next load.
    mLoadedFileName = name;
    parseSongFile(song, name);
}

void SongManagerClass::parseSongFile(SongModel* song, const std::string& fileName) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        ENG_LOGW("song file \"%s\" not found; song %d keeps its tiles", fileName.c_str(), song->getID());
        return;
    }
    std::string text = files->getStringFromFile(fileName);
    if (GameInitManagerClass::getInstance()->getIsSongDataEncrypted()) {
        text = lumoParseData_old(text);
    }
    if (!SongFileParserClass::parse_fuc(text, song)) {
        ENG_LOGW("song file \"%s\" is not a JSON object; song %d keeps its tiles", fileName.c_str(),
                 song->getID());
        return;
    }
    // The new tree starts at its first tile (parse_fuc put the chapter cursor at 0).
    mIsSongFinished = false;
    // Set only after a successful parse, because loadSong_fuc relies on it when it skips parsing.
    song->setIsSongLoaded(true);
}
