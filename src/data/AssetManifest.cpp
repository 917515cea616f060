/*
 * Writes, reads and checks the list of packaged files. writeFor walks the asset folder, hashes
 * each file and saves the sorted list; load parses that list into entries_, which expectedSize and
 * findDamage then search. The checks join root_ to each listed path, so they work on the folder
 * given to the latest load. Before a load, or after a failed one, the list is empty and no damage
 * is reported.
 */
#include "data/AssetManifest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// An empty folder stays empty, so joined paths remain relative and do not turn into paths from
// "/".
std::string withSlash(const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

}  // namespace

std::string AssetManifest::sha256OfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx);
        return "";
    }
    char buf[65536];
    bool ok = true;
    while (ok && in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and sets the stream's fail state, but gcount still
        // tells how many bytes arrived, and these must be hashed too. An empty file adds nothing
        // and still gets a valid digest.
        if (in.gcount() > 0) ok = EVP_DigestUpdate(ctx, buf, static_cast<size_t>(in.gcount())) == 1;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // Reaching the end of the file is normal; bad() picks out a real read error, which must not
    // yield the hash of a partial file.
    ok = ok && !in.bad() && EVP_DigestFinal_ex(ctx, digest, &len) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) return "";
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

bool AssetManifest::writeFor(const std::string& root, std::string* error) {
    std::vector<Entry> found;
    std::error_code ec;
    const fs::path base(root);
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string rel = fs::relative(it->path(), base, ec).generic_string();
        // The manifest cannot list itself, since writing it would change the size and hash just
        // recorded.
        if (rel == fileName()) continue;
        Entry e;
        e.path = rel;
        e.size = static_cast<int64_t>(it->file_size(ec));
        e.sha256 = sha256OfFile(it->path().string());
        if (ec || e.sha256.empty()) {
            *error = "cannot read " + it->path().string();
            return false;
        }
        found.push_back(std::move(e));
    }
    if (ec) {
        *error = "cannot list " + root + ": " + ec.message();
        return false;
    }
    // Directory iteration has no fixed order; sorting gives the same list for the same files.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    const std::string target = withSlash(root) + fileName();
    // The list is written beside the target and renamed over it once complete, so a failed write
    // leaves the previous manifest untouched. The inner block closes the stream before the rename.
    const std::string temporary = target + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const Entry& e : found) out << e.sha256 << ' ' << e.size << ' ' << e.path << '\n';
        if (!out.flush()) {
            *error = "cannot write " + temporary;
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        *error = "cannot move " + temporary + " into place: " + ec.message();
        return false;
    }
    return true;
}

bool AssetManifest::load(const std::string& root, std::string* error) {
    root_ = withSlash(root);
    // Cleared before the file is opened, so a failed load leaves no entries from an earlier root.
    entries_.clear();
    std::ifstream in(root_ + fileName(), std::ios::binary);
    if (!in) {
        if (error) *error = "no " + std::string(fileName()) + " in " + root_;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(line);
        Entry e;
        fields >> e.sha256 >> e.size;
        // Taking exactly one character and then the rest of the line keeps spaces inside a path:
        // "a b.png" is read whole.
        fields.get();  // the one space before the path
        std::getline(fields, e.path);
        const bool hexOk = e.sha256.size() == 64 &&
                           std::all_of(e.sha256.begin(), e.sha256.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        // Reading the path to the end of the line sets eof. A size that is not a number fails the
        // stream earlier, so eof stays clear and the line is refused; a line without a path is
        // caught by the empty check.
        if (!fields.eof() || !hexOk || e.size < 0 || e.path.empty()) {
            // Only the first malformed line is reported, and load still returns true, so callers
            // must look at *error as well as the result.
            if (error && error->empty()) *error = std::string(fileName()) + " line " + std::to_string(number) + " is malformed";
            continue;
        }
        entries_.push_back(std::move(e));
    }
    return true;
}

int64_t AssetManifest::expectedSize(const std::string& path) const {
    for (const Entry& e : entries_)
        if (e.path == path) return e.size;
    // A listed empty file answers 0, so -1 stays distinct as "not listed".
    return -1;
}

std::vector<std::string> AssetManifest::findDamage(bool withHashes) const {
    std::vector<std::string> damage;
    for (const Entry& e : entries_) {
        const std::string full = root_ + e.path;
        std::error_code ec;
        const auto size = fs::file_size(full, ec);
        if (ec) {
            damage.push_back(e.path + ": missing");
        } else if (static_cast<int64_t>(size) != e.size) {
            // The checks run from cheap to costly: a file listed at 120 bytes but found with 100
            // is reported here and never hashed.
            damage.push_back(e.path + ": " + std::to_string(size) + " bytes, " + std::to_string(e.size) + " expected");
        } else if (withHashes && sha256OfFile(full) != e.sha256) {
            damage.push_back(e.path + ": content differs from the packaged file");
        }
    }
    return damage;
}

AssetManifest& AssetManifest::shared() {
    static AssetManifest manifest;
    return manifest;
}
