// Whole-file reads through FileUtils: throughput (bytes/s), plain and through the decode hook.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "services/FileUtils.h"

namespace {

// Creates a plain and a trailer-marked file for each size in a temporary folder, and sets
// FileUtils to read there with a decode hook for the marked kind. The benchmarks share this one
// set-up through fixture() and differ only in the extension they pass to read().
struct Fixture {
    std::string dir;
    Fixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "trevalon-read-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl holds the real folder name afterwards.
        dir = ::mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
        for (long size : {64L << 10, 4L << 20}) {
            std::string body(static_cast<size_t>(size), 'x');
            std::ofstream(dir + std::to_string(size) + ".bin", std::ios::binary) << body;
            std::ofstream(dir + std::to_string(size) + ".tpng", std::ios::binary) << body << "dataencrypto";
        }
        eng::FileUtils* fu = eng::FileUtils::getInstance();
        fu->setSearchPaths({});
        fu->setAssetRoot(dir);
        fu->setEnableDataCrypto("tpng", 0x91);
        // Same work as a picture descrambler: trailer check, then one XOR pass in place.
        fu->setDataDecodeFun([](const std::string&, unsigned char* buf, uint32_t* len, uint32_t key) {
            // The length test comes first, as a shorter buffer would put the trailer's start
            // before buf. A 65548-byte file passes and shrinks to 65536.
            if (*len < 12 || std::string(reinterpret_cast<char*>(buf) + *len - 12, 12) != "dataencrypto") return;
            *len -= 12;
            for (uint32_t i = 0; i < *len; ++i) buf[i] ^= static_cast<unsigned char>(key);
        });
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture() {
    // Built on the first call and kept until the program exits, so no later run rewrites the
    // files.
    static Fixture f;
    return f;
}

void read(benchmark::State& state, const char* ext) {
    fixture();
    std::string name = std::to_string(state.range(0)) + ext;
    size_t bytes = 0;
    for (auto _ : state) {
        auto data = eng::FileUtils::getInstance()->getDataFromFile(name);
        bytes += data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ReadPlain(benchmark::State& state) { read(state, ".bin"); }
void BM_ReadThroughHook(benchmark::State& state) { read(state, ".tpng"); }
// The sizes must match those the fixture writes, because they form the file name: 64 << 10 reads
// 65536.bin.
BENCHMARK(BM_ReadPlain)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(BM_ReadThroughHook)->Arg(64 << 10)->Arg(4 << 20);

}  // namespace
