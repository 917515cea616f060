// Mirrors a folder into the staged assets, scrambling PNG and JPEG pictures on the way.
//   trevalon_scramble --in DIR --out DIR [--key K] [--plain] [--stamp FILE]
// --key takes decimal or 0x hex; --plain copies pictures unchanged (scrambling switched off).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImageScrambler.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string in, out, stamp;
    uint32_t key = 0;
    bool plain = false, haveKey = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plain") plain = true;
        else if (i + 1 < argc && a == "--in") in = argv[++i];
        else if (i + 1 < argc && a == "--out") out = argv[++i];
        else if (i + 1 < argc && a == "--stamp") stamp = argv[++i];
        else if (i + 1 < argc && a == "--key") {
            char* end = nullptr;
            // Base 0 lets the prefix choose the base: "0x1f" is 31, while a leading zero means
            // octal, so "010" is 8. Text left over after the number, as in "12x", makes the key
            // count as missing.
            key = uint32_t(std::strtoul(argv[++i], &end, 0));
            haveKey = end && *end == '\0';
        }
    }
    if (in.empty() || out.empty() || (!plain && !haveKey)) {
        std::fprintf(stderr, "usage: %s --in DIR --out DIR (--key K | --plain) [--stamp FILE]\n", argv[0]);
        return 2;
    }
    size_t files = 0, scrambled = 0;
    std::error_code ec;
    // With an error code the iterator does not throw: a failed open or step ends the loop, and the
    // test after it tells that apart from a finished walk.
    for (auto it = fs::recursive_directory_iterator(in, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const fs::path rel = fs::relative(it->path(), in);
        const fs::path dst = fs::path(out) / rel;
        fs::create_directories(dst.parent_path());
        std::ifstream src(it->path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(src)), std::istreambuf_iterator<char>());
        // The iterators read the file buffer directly and leave the stream's state alone, so what
        // shows up here is a file that could not be opened.
        if (!src.good() && !src.eof()) {
            std::fprintf(stderr, "scramble: cannot read %s\n", it->path().string().c_str());
            return 1;
        }
        if (!plain && scramble::ImageScrambler::isScrambledKind(rel.string())) {
            scramble::ImageScrambler::scramble(bytes, key);
            // Counts the pictures handed to scramble(), including those it leaves alone because
            // they already end in the trailer.
            ++scrambled;
        }
        // Write beside and rename, so a killed build never leaves half a picture staged.
        const fs::path tmp = dst.string() + ".part";
        {
            // The inner block closes the stream, and so flushes it, before the rename; trunc
            // discards a ".part" left by an interrupted run.
            std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
            o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!o) {
                std::fprintf(stderr, "scramble: cannot write %s\n", tmp.string().c_str());
                return 1;
            }
        }
        // Replaces a file staged earlier under the same name. A success also clears ec, which the
        // loop condition tests next.
        fs::rename(tmp, dst, ec);
        if (ec) {
            std::fprintf(stderr, "scramble: cannot rename %s\n", tmp.string().c_str());
            return 1;
        }
        ++files;
    }
    if (ec) {
        std::fprintf(stderr, "scramble: cannot walk %s: %s\n", in.c_str(), ec.message().c_str());
        return 1;
    }
    // Reached only when the whole tree was copied, since each failure above returns first; a stamp
    // from this run therefore means a complete one.
    if (!stamp.empty()) std::ofstream(stamp) << files << " files, " << scrambled << " scrambled\n";
    std::printf("scramble: %zu files, %zu pictures scrambled\n", files, scrambled);
    return 0;
}
