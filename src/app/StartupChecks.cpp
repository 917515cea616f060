#include "app/StartupChecks.h"

#include <cstdio>

#include "app/DataFolderLock.h"
#include "core/Log.h"
#include "data/AssetManifest.h"
#include "data/DamagedAssets.h"
#include "services/Downloader.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

int claimDataFolder(const std::string& folder, DataFolderLock* lock) {
    // The writable folder is made (mode 0700) by the file utilities before the lock file in it.
    eng::FileUtils::getInstance()->setWritablePath(folder);
    eng::FileUtils::getInstance()->getWritablePath();
    std::string error;
    if (!lock->acquire(folder, &error)) {
        std::fprintf(stderr, "trevalon: %s\n", error.c_str());
        return 3;
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (!store->isPersistent()) {
        // Playing on would lose every coin and song of this run without a word; the file is
        // left exactly as it is for the next start.
        std::fprintf(stderr,
                     "trevalon: the saved progress in %s cannot be opened (%s). It has been left as it is; "
                     "start the game again once the file can be read.\n",
                     store->getFilePath().c_str(), store->getOpenProblem().c_str());
        return 3;
    }
    // Half files of a download an earlier game did not live to finish: with the folder locked no
    // other game writes there, so every one is stale, whatever process its pid names now.
    eng::Downloader::removeAllTemporaryFiles(eng::FileUtils::getInstance()->getWritablePath() + "mp3/");
    return 0;
}

int checkAssetSizesAtStart(const std::string& assetRoot) {
    AssetManifest& manifest = AssetManifest::shared();
    std::string error;
    if (!manifest.load(assetRoot, &error)) {
        // Without a list that holds together nothing can be checked; the package is damaged.
        DamagedAssets::report(AssetManifest::fileName(), error + "; packaged files are not checked");
        return 1;
    }
    const auto damage = manifest.findDamage(false);
    for (const std::string& line : damage) {
        const size_t colon = line.find(": ");
        DamagedAssets::report(line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 2));
    }
    return static_cast<int>(damage.size());
}

int verifyAssetsCommand(const std::string& assetRoot) {
    AssetManifest manifest;
    std::string error;
    if (!manifest.load(assetRoot, &error)) {
        std::printf("damaged: %s\nthe packaged files cannot be checked without a whole manifest\n", error.c_str());
        return 1;
    }
    const auto damage = manifest.findDamage(true);
    for (const std::string& line : damage) std::printf("damaged: %s\n", line.c_str());
    std::printf("%zu of %zu packaged files damaged\n", damage.size(), manifest.entries().size());
    return damage.empty() ? 0 : 1;
}
