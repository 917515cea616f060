// One frame update of the board (BlocksLayerClass::updateOne_fuc) with a full buffer of rows
// and bonus items on the board, on the staged assets. Target: under 20 us a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/DataDecodeFun.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "gameplay/BlockRowClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "render/Sprite.h"
#include "services/FileUtils.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "state/SongRecordManagerClass.h"
#include "testing/HeadlessApp.h"

namespace {

// range(0) = 1 lifts the buffer out of the crosshair's reach (only scrolling); 0 leaves the first
// rows on the line, where the aim, miss and hit checks run every frame (the crosshair is parked at
// the left edge, away from the tiles, so nothing is consumed).
void BM_BoardFrameUpdate(benchmark::State& state) {
    const std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("trevalon-board-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(writable);
    eng::setLogToStderr(false);
    {
        eng::testing::HeadlessApp app(TREVALON_STAGED_ASSETS, writable.string(), 3u);
        tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY);
        GameInitManagerClass::getInstance()->loadFromFile_fuc("data/init.json");
        GameDataClass::getInstance()->setIsFirstGame_fuc(false);
        SongManagerClass::getInstance()->loadSong_fuc(1, false);

        eng::Scene* scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        BlocksLayerClass* board = BlocksLayerClass::create(720, 1280, 4, 4, 1);
        scene->addChild(board, 1);
        // Items above the crosshair, out of its reach, so they stay on the board.
        for (int i = 0; i < 6; ++i) {
            board->addGBlocks_fuc(
                eng::Vec2(150.0f + 60.0f * static_cast<float>(i), 900.0f + 40.0f * static_cast<float>(i)));
        }
        board->addLBlocks_fuc(eng::Vec2(600, 1100));
        app.stepFrames(2);
        if (state.range(0) == 1) {
            for (BlockRowClass* row : board->getRows()) {
                row->setPositionY(row->getPositionY() + 600);
            }
        } else {
            board->getCrosshair()->stopAllActions();
            board->getCrosshair()->setPositionX(0);
        }
        state.counters["rows"] = static_cast<double>(board->getRows().size());

        // A frame forward and a frame back keep the board in the same state.
        float dt = 1.0f / 60.0f;
        for (auto _ : state) {
            board->updateOne_fuc(dt);
            dt = -dt;
        }
        eng::AutoreleasePool::drain();
        SongRecordManagerClass::destroyInstance();
        GameDataClass::destroyInstance();
        SongManagerClass::destroyInstance();
        eng::FileUtils::getInstance()->setDataDecodeFun({});
    }
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
}
BENCHMARK(BM_BoardFrameUpdate)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
