// libFuzzer target for the song catalogue built from its two CSV tables. The input is the song
// list, then a 0x1E byte, then the difficulty table. Whatever the tables hold, the catalogue
// keeps its bounds and its look-ups answer what the slots hold.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "songs/SongManagerClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool made = std::filesystem::create_directories(fuzz::scratchDir() + "data");
    (void)made;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\x1e');
    fuzz::writeScratchFile("data/song_list.csv", input.substr(0, cut));
    fuzz::writeScratchFile("data/difficulty.csv", cut == std::string::npos ? std::string() : input.substr(cut + 1));

    SongManagerClass::destroyInstance();
    SongManagerClass* songs = SongManagerClass::getInstance();
    const int count = songs->getSongCount();
    fuzz::check(count >= 0 && count <= 300);
    for (int i = 0; i < count; ++i) {
        const SongModel* song = songs->getSongList_fuc()[static_cast<size_t>(i)];
        fuzz::check(song != nullptr);
        const SongModel* found = songs->getSongByID_fuc(song->getID());
        fuzz::check(found != nullptr && found->getID() == song->getID());
    }
    const int levels = songs->getDifficultyCount();
    fuzz::check(levels >= 0 && levels <= 41);
    for (int i = 0; i < levels; ++i) fuzz::check(songs->getDifficultyListId_fuc(i) != nullptr);
    fuzz::check((songs->getDifficultyListId_fuc(50) != nullptr) == (levels == 41));
    songs->loadSongByIndex_fuc(count + 5);  // no song file exists: nothing is loaded, nothing breaks
    SongManagerClass::destroyInstance();
    return 0;
}
