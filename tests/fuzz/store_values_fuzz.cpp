// libFuzzer target for values read back from the settings store: the input, cut at 0x1E bytes,
// becomes the stored text of the game-state keys below, as a damaged or edited store would hold
// them. Every typed read answers without a crash, and the game state loaded from them keeps its
// folds (no negative box count, a sign-in day of 0 to 6, a negative coin change stored as 0).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/AutoreleasePool.h"
#include "services/UserDefault.h"
#include "state/GameDataClass.h"

namespace {

const char* const kKeys[] = {"golds_sec", "mCurCountBx_n", "mCurSignInDay_n", "mSaveGetStarCount", "mCurDay_n",
                             "isFirstTowStar", "mIsFirstGame_n", "mSensitivityNum", "battle_points_sec",
                             "best_tiles", "curr_play_song", "mShowVideoNum_n", "game_lang"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchDir();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (const char* key : kKeys) {
        if (start > input.size()) {
            store->deleteValueForKey(key);
            continue;
        }
        const size_t end = std::min(input.find('\x1e', start), input.size());
        const std::string value = input.substr(start, end - start);
        start = end + 1;
        store->setStringForKey(key, value);
        fuzz::check(store->getStringForKey(key, "") == value);
        (void)store->getBoolForKey(key, false);
        (void)store->getIntegerForKey(key, 0);
        (void)store->getFloatForKey(key, 0.0f);
        (void)store->getDoubleForKey(key, 0.0);
    }
    GameDataClass::destroyInstance();
    GameDataClass* state = GameDataClass::getInstance();
    // Loaded coins are taken as stored (a negative text stays negative until the next change);
    // a change folds them.
    state->setGoldNum_fuc(std::min(state->getGoldNum_n(), -1));
    fuzz::check(state->getGoldNum_n() == 0);
    fuzz::check(state->getCurCountBx_fuc() >= 0);
    const int day = state->getCurSignInDay_fuc();
    fuzz::check(day >= 0 && day <= 6);
    GameDataClass::destroyInstance();
    eng::AutoreleasePool::drain();  // what a frame would do with the state's autoreleased records
    return 0;
}
