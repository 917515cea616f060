/*
 * Writes, reads back and checks a text list of packaged files. Writing walks the asset root,
 * hashes each file and seals the sorted lines with a digest of their own bytes. Loading verifies
 * that seal before it parses a single entry, and a failure leaves the list empty. The damage check
 * then compares the loaded entries with the disk in both directions, so it is only meaningful
 * after a successful load. Both directory walks name files through listedName, which keeps written
 * and looked-up paths comparable.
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

// An empty name stays empty, because adding a slash would turn it into the file system root.
std::string withSlash(const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

// The name of a file found under base, relative to it as listed (a linked file keeps its own
// name: installed fonts are links to the system's files).
std::string listedName(const fs::path& file, const fs::path& base) {
    // A trailing slash leaves the normalised path without a file name, so it is dropped: "assets/"
    // becomes "assets", and "assets/mp3/a.mp3" is listed as "mp3/a.mp3".
    fs::path root = base.lexically_normal();
    if (!root.has_filename()) root = root.parent_path();
    return file.lexically_normal().lexically_relative(root).generic_string();
}

}  // namespace

namespace {

constexpr const char* kDigestWord = "manifest";

// SHA-256 over the chunks `feed` hands to its callback; "" when it reports a failure.
template <typename Feed>
std::string sha256Hex(Feed feed) {
    // The context is freed on every path out, and freeing a null one is allowed. The feed gets an
    // update function that answers false when hashing fails, and must itself answer false to void
    // the result.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx);
        return "";
    }
    bool ok = feed([ctx](const char* data, size_t size) { return EVP_DigestUpdate(ctx, data, size) == 1; });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, digest, &len) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) return "";
    std::string hex;
    char two[3];
    // Two digits a byte with a leading zero, so byte 10 gives "0a" and the 32 bytes give 64
    // characters.
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// Checks the shape only. Upper-case digits pass here, yet digests are compared as exact text with
// the lower-case output of sha256Hex. The cast matters because isxdigit is undefined for negative
// char values.
bool isHexDigest(const std::string& text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string AssetManifest::sha256OfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    return sha256Hex([&in](auto update) {
        char buf[65536];
        // The last, short read sets the fail state but still delivers bytes, so gcount decides
        // what is hashed: 70000 bytes arrive as 65536 and then 4464. Only bad() tells a read error
        // from the normal end. An empty file gets the digest of zero bytes, not "".
        while (in) {
            in.read(buf, sizeof buf);
            if (in.gcount() > 0 && !update(buf, static_cast<size_t>(in.gcount()))) return false;
        }
        return !in.bad();
    });
}

std::string AssetManifest::sha256OfBytes(const std::string& bytes) {
    return sha256Hex([&bytes](auto update) { return update(bytes.data(), bytes.size()); });
}

// Unlike load, this writes to *error without testing it, so error must not be null.
bool AssetManifest::writeFor(const std::string& root, std::string* error) {
    std::vector<Entry> found;
    std::error_code ec;
    const fs::path base(root);
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string rel = listedName(it->path(), base);
        // Compares the whole relative path, so only the manifest at the root is left out; a file
        // of that name in a subfolder is listed.
        if (rel == fileName()) continue;
        Entry e;
        e.path = rel;
        e.size = static_cast<int64_t>(it->file_size(ec));
        e.sha256 = sha256OfFile(it->path().string());
        // One test covers both steps above: ec for the size, an empty digest for the content.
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
    // Directory order is unspecified; sorting makes the same files give the same manifest.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    const std::string target = withSlash(root) + fileName();
    // The list is written beside the target and renamed over it only after a successful flush, so
    // a failed write leaves the previous manifest in place. The inner block closes the stream
    // before the rename.
    const std::string temporary = target + ".new";
    {
        std::ostringstream list;
        for (const Entry& e : found) list << e.sha256 << ' ' << e.size << ' ' << e.path << '\n';
        // The digest and the file take their bytes from this one string, so they cannot differ.
        const std::string lines = list.str();
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << lines << kDigestWord << ' ' << sha256OfBytes(lines) << ' ' << found.size() << '\n';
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
    entries_.clear();
    // Drops entries already parsed, so no caller sees half a list. root_ keeps the new root even
    // on failure.
    auto fail = [&](const std::string& why) {
        entries_.clear();
        if (error) *error = std::string(fileName()) + " in " + root_ + " " + why;
        return false;
    };
    std::ifstream in(root_ + fileName(), std::ios::binary);
    if (!in) return fail("is missing");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The digest line is the last one, and the digest covers every byte before it.
    const size_t lastLine = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    // The search starts before the final newline: in "ab\nxy\n" it finds index 2, and the last
    // line begins at 3. A manifest of no files has only the digest line, so the offset is 0 and
    // the digest covers zero bytes.
    const size_t digestAt = lastLine == std::string::npos ? 0 : lastLine + 1;
    std::istringstream trailer(text.substr(digestAt));
    std::string word, digest;
    // Stays -1 when the line ends after the digest, which the count test below rejects.
    long long count = -1;
    trailer >> word >> digest >> count;
    if (text.empty() || text.back() != '\n' || word != kDigestWord || !isHexDigest(digest) || count < 0)
        return fail("has no digest line: it is cut short, emptied or damaged");
    const std::string lines = text.substr(0, digestAt);
    if (sha256OfBytes(lines) != digest) return fail("does not match its digest: it was edited or damaged");

    std::istringstream list(lines);
    std::string line;
    int number = 0;
    while (std::getline(list, line)) {
        ++number;
        std::istringstream fields(line);
        Entry e;
        fields >> e.sha256 >> e.size;
        // Taking one space and then the rest of the line keeps spaces inside a path: "a b.mp3"
        // survives whole. If the size does not parse, the later reads fail too and the path stays
        // empty, which the next test catches.
        fields.get();  // the one space before the path
        std::getline(fields, e.path);
        if (!fields.eof() || !isHexDigest(e.sha256) || e.size < 0 || e.path.empty())
            return fail("line " + std::to_string(number) + " is malformed");
        entries_.push_back(std::move(e));
    }
    if (static_cast<long long>(entries_.size()) != count)
        return fail("lists " + std::to_string(entries_.size()) + " files but says " + std::to_string(count));
    return true;
}

int64_t AssetManifest::expectedSize(const std::string& path) const {
    for (const Entry& e : entries_)
        if (e.path == path) return e.size;
    // Cannot be mistaken for a listed size, since load refuses negative ones; a listed empty file
    // answers 0.
    return -1;
}

// Each line is the path, then ": ", then the reason. checkAssetSizesAtStart splits at the first ":
// ", so the separator has to stay.
std::vector<std::string> AssetManifest::findDamage(bool withHashes) const {
    std::vector<std::string> damage;
    for (const Entry& e : entries_) {
        const std::string full = root_ + e.path;
        std::error_code ec;
        // The tests run from cheap to costly: a file is hashed only when it exists with the right
        // size. One that cannot be read then hashes to "" and counts as changed content.
        const auto size = fs::file_size(full, ec);
        if (ec) {
            damage.push_back(e.path + ": missing");
        } else if (static_cast<int64_t>(size) != e.size) {
            damage.push_back(e.path + ": " + std::to_string(size) + " bytes, " + std::to_string(e.size) + " expected");
        } else if (withHashes && sha256OfFile(full) != e.sha256) {
            damage.push_back(e.path + ": content differs from the packaged file");
        }
    }
    // Sorted here because the binary search needs it and load does not check the order of the
    // lines.
    std::vector<std::string> listed;
    listed.reserve(entries_.size());
    for (const Entry& e : entries_) listed.push_back(e.path);
    std::sort(listed.begin(), listed.end());
    std::error_code ec;
    const fs::path base(root_);
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Passes over directories only, so an unlisted entry of another kind, such as a dangling
        // link, is reported too.
        if (it->is_directory(ec)) continue;
        const std::string rel = listedName(it->path(), base);
        if (rel != fileName() && !std::binary_search(listed.begin(), listed.end(), rel))
            damage.push_back(rel + ": not in the manifest");
    }
    return damage;
}

AssetManifest& AssetManifest::shared() {
    // Built on the first call and kept for the whole run; a later load on it changes what every
    // holder of the reference sees.
    static AssetManifest manifest;
    return manifest;
}
