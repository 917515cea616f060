// Writes the content manifest of a staged asset tree: size and SHA-256 of every file, read by
// the game at start and by `trevalon --verify-assets`.
//   trevalon_manifest --root DIR
#include <cstdio>
#include <string>

#include "data/AssetManifest.h"

int main(int argc, char** argv) {
    std::string root;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--root" && i + 1 < argc) root = argv[++i];
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: %s --root DIR\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!AssetManifest::writeFor(root, &error)) {
        std::fprintf(stderr, "trevalon_manifest: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
