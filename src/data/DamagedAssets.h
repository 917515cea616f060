#pragma once
// Packaged files found damaged while the game runs: the start-up's check against the manifest
// and every reader that meets a file it cannot use (a song file that is no song, a table or a
// text file that does not read) report it here, once per file, and a notice tells the player.
// Main thread only.
#include <string>
#include <vector>

class DamagedAssets {
public:
    struct Report {
        std::string path;  ///< relative to the asset root ("song/3_all", "manifest.txt")
        std::string why;   ///< one short reason, for the log
    };
    /// Notes path as damaged (logged as an error the first time; later reports of it are dropped).
    static void report(const std::string& path, const std::string& why);
    /// Every file reported since the start (or the last clear), in the order of their first report.
    static const std::vector<Report>& reports();
    /// True when path has been reported.
    static bool isReported(const std::string& path);
    /// Forgets every report (tests; a new asset root).
    static void clear();
};
