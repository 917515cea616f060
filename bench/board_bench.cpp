// One frame update of the board (BlocksLayerClass::updateOne_fuc) with a full buffer of rows
// and bonus items on the board, on the staged assets; and the frames of a whole song where things
// happen (hits, misses, row refills, item pickups), each kind timed apart. Target: under 20 us a
// frame at p99, whatever happens in it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
#include "gameplay/RealTimeSongRun.h"
#include "gameplay/TimedBoard.h"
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

// A first game (misses cost no life) of the shortest song at 60 frames a second: the crosshair
// shoots four tiles of five and lets the fifth pass, and every 40 frames a coin is put just above
// the crosshair, so it is picked up. Each frame update is filed under what happened in it.
void BM_BoardFramesWithEvents(benchmark::State& state) {
    for (auto _ : state) {
        board_test::StagedBoardWorld world(1, true);
        SongManagerClass::getInstance()->loadSong_fuc(board_test::shortestShippedSong().first, false);
        board_test::BoardHost host;
        board_test::TimedBoard* board = board_test::TimedBoard::create();
        host.build(board);
        board_test::Finger finger(world.app(), host.board);
        finger.down();
        std::vector<double> quiet, hit, miss, refill, pickup;
        const BlockRowClass* aimed = nullptr;
        int tiles = 0;
        for (int frame = 0; frame < 60 * 200 && !board->getIsCelebration(); ++frame) {
            BlockRowClass* next = board->getNextBlockForPlay_fuc(false);
            if (next != aimed) {
                aimed = next;
                ++tiles;
            }
            const float x = board_test::nextTileX(board);
            if (x >= 0) finger.aimAt(tiles % 5 == 0 ? (x < 360 ? x + 300 : x - 300) : x);
            if (frame % 40 == 0) {
                board->addGBlocks_fuc(eng::Vec2(board->getCrosshair()->getPositionX(), board->getCrosshairLine() + 40));
            }
            const size_t scores = host.scene.named("updateScoreLabelNumber").size();
            const int misses = host.misses;
            const size_t pickups = host.scene.named("mGoldShowAc_fuc").size();
            const BlockRowClass* top = board->getRows().empty() ? nullptr : board->getRows().back();
            const size_t updates = board->updateUs.size();
            world.app().stepFrames(1);
            if (board->updateUs.size() == updates) continue;  // no frame update ran
            const double us = board->lastUs;
            bool any = false;
            auto file = [&](bool happened, std::vector<double>& into) {
                if (happened) into.push_back(us);
                any = any || happened;
            };
            file(host.misses > misses, miss);
            file(host.scene.named("mGoldShowAc_fuc").size() > pickups, pickup);
            file(host.scene.named("updateScoreLabelNumber").size() > scores && host.misses == misses, hit);
            file(!board->getRows().empty() && board->getRows().back() != top, refill);
            if (!any) quiet.push_back(us);
        }
        finger.up();
        for (auto [name, v] : {std::pair{"quiet", &quiet}, {"hit", &hit}, {"miss", &miss}, {"refill", &refill},
                               {"pickup", &pickup}}) {
            state.counters[std::string(name) + "_n"] = static_cast<double>(v->size());
            state.counters[std::string(name) + "_p50_us"] = board_test::percentile(*v, 0.5);
            state.counters[std::string(name) + "_p99_us"] = board_test::percentile(*v, 0.99);
            state.counters[std::string(name) + "_max_us"] = board_test::percentile(*v, 1.0);
        }
        state.counters["all_p99_us"] = board_test::percentile(board->updateUs, 0.99);
    }
}
BENCHMARK(BM_BoardFramesWithEvents)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
