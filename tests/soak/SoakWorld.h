#pragma once
// The game's board on the staged assets in a fixed data folder, for soak and kill runs that
// restart it on the same saved progress. A stand-in for the play scene pays every coin the
// board hands over into the player's coins, as the play scene does at the end of a coin's flight.
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "app/DataDecodeFun.h"
#include "core/Log.h"
#include "gameplay/BoardTestWorld.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "testing/HeadlessApp.h"

namespace soak_test {

/// The play scene's side of the board that keeps the coins: each collected coin adds one to the
/// game's coins (written to the store before onCoin runs) and removes the coin item.
class CoinPayingScene : public board_test::RecordingScene {
  public:
    std::function<void(int total)> onCoin;
    void mGoldShowAc_fuc(eng::Sprite* coin, bool) override {
        GameDataClass* data = GameDataClass::getInstance();
        data->setGoldNum_fuc(data->getGoldNum_n() + 1);
        if (coin != nullptr) coin->removeFromParent();
        if (onCoin) onCoin(data->getGoldNum_n());
    }
};

/// The game started on dataDir: configuration, stored progress, song `songId` loaded.
class GameOnFolder {
  public:
    GameOnFolder(const std::string& dataDir, int songId, uint32_t seed) {
        eng::setLogToStderr(false);
        app_ = std::make_unique<eng::testing::HeadlessApp>(TREVALON_STAGED_ASSETS, dataDir, seed);
        tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY);
        GameInitManagerClass::getInstance()->loadFromFile_fuc("data/init.json");
        GameDataClass::getInstance()->setIsFirstGame_fuc(false);
        SongManagerClass::getInstance()->loadSong_fuc(songId, false);
    }
    eng::testing::HeadlessApp& app() { return *app_; }

  private:
    std::unique_ptr<eng::testing::HeadlessApp> app_;
};

}  // namespace soak_test
