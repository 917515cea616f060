#pragma once
// Checks the desktop start-up makes before the game runs: the data folder and its settings
// store, and the packaged assets against their manifest.
#include <string>

class DataFolderLock;

/// Takes *lock on folder (one game process per data folder), points the writable path there and
/// opens the settings store, which must be the file. Answers 0 when the game may start;
/// otherwise prints the reason, naming the folder or file, to stderr and answers 3. The store
/// stays open for the game, and every temporary download file an earlier game left in "mp3/" is
/// removed.
int claimDataFolder(const std::string& folder, DataFolderLock* lock);

/// Loads assetRoot's manifest into AssetManifest::shared() and reports to DamagedAssets (logged
/// as errors) every listed file that is missing or of another size and every file it does not
/// list, or the manifest itself when it fails its own check. Answers how many were reported.
int checkAssetSizesAtStart(const std::string& assetRoot);

/// `trevalon --verify-assets`: checks the manifest itself, then every listed file's size and
/// SHA-256 and that no unlisted file lies beside them; prints each damaged one and a summary to
/// stdout. Answers the exit code: 0 all whole, 1 damage found or no whole manifest.
int verifyAssetsCommand(const std::string& assetRoot);
