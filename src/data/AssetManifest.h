#pragma once
// The list of every packaged asset with its size and SHA-256, written by the staging step as
// "manifest.txt" in the asset root: one "<sha256 hex> <size> <path>" line a file, sorted by
// path, then the line "manifest <sha256 hex> <count>" with the SHA-256 of every byte above it
// and the number of files. A manifest that is missing, cut, emptied or edited (a line changed or
// taken out) fails its own check and lists nothing; a packaged file it does not list is damage
// like a changed one. At start the game compares sizes (cheap) and logs each damaged file by
// name; the catalogue readers ask it how long their tables should be; `trevalon
// --verify-assets` compares the hashes as well.
#include <cstdint>
#include <string>
#include <vector>

class AssetManifest {
public:
    struct Entry {
        std::string path;    ///< relative to the asset root, '/'-separated
        int64_t size = 0;    ///< bytes
        std::string sha256;  ///< 64 lower-case hex digits
    };

    /// The manifest's file name inside the asset root.
    static const char* fileName() { return "manifest.txt"; }

    /// Lists every regular file under root (the manifest itself excepted) into root/manifest.txt.
    /// False with the reason in *error when a file cannot be read or the list cannot be written.
    static bool writeFor(const std::string& root, std::string* error);
    /// SHA-256 of a whole file as 64 lower-case hex digits; "" when it cannot be read.
    static std::string sha256OfFile(const std::string& path);
    /// SHA-256 of bytes as 64 lower-case hex digits.
    static std::string sha256OfBytes(const std::string& bytes);

    /// Reads root/manifest.txt, replacing what was loaded. False, with nothing listed and the
    /// reason in *error, when it is missing or fails its own check (no digest line, another
    /// digest or count, a malformed line): a damaged list cannot say what the package holds.
    bool load(const std::string& root, std::string* error);
    const std::vector<Entry>& entries() const { return entries_; }
    /// The asset root of the last load ('/'-terminated; "" before any).
    const std::string& root() const { return root_; }
    /// The listed size of path in bytes, -1 when the manifest does not list it.
    int64_t expectedSize(const std::string& path) const;
    /// One readable line per listed file that is missing or of another size (withHashes: or of
    /// another content), then one per file under the root that the list leaves out; empty when
    /// everything is whole.
    std::vector<std::string> findDamage(bool withHashes) const;

    /// The manifest of the running game (empty until the start-up loads it).
    static AssetManifest& shared();

private:
    std::string root_;
    std::vector<Entry> entries_;
};
