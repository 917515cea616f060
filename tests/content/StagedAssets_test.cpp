// No file the game asks for may be missing from the staged assets: every asset name written in
// the game's sources (formatted families over their ranges) and every name of the name list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentWorld.h"
#include "songs/SongManagerClass.h"
#include "songs/SongModel.h"

namespace fs = std::filesystem;
using namespace content_test;

namespace {

std::vector<std::string> range(int a, int b) {
    std::vector<std::string> v;
    for (int i = a; i <= b; ++i) v.push_back(std::to_string(i));
    return v;
}

const std::vector<std::string> kLanguages = {"english", "chinese", "spanish", "french", "german", "japanese", "russian"};

// IDs of the songs whose audio ships in the package (not downloadable, not the coming-soon row).
std::vector<std::string> packagedSongIds() {
    StagedWorld world;
    std::vector<std::string> ids;
    auto* mgr = SongManagerClass::getInstance();
    for (int i = 0; i < mgr->getSongCount(); ++i) {
        const SongModel* s = mgr->getSongList_fuc()[size_t(i)];
        if (s && s->getIsDownload() == 0 && !s->getIsBottom()) ids.push_back(std::to_string(s->getID()));
    }
    return ids;
}

// The values each conversion of a formatted name runs over, in order of the conversions.
std::map<std::string, std::vector<std::vector<std::string>>> families() {
    const auto c4 = range(1, 4);
    const auto songs = packagedSongIds();
    return {
        {"gameSc/%d_yx_pic_%d.png", {{"1"}, c4}},
        {"gameSc/1_yx_pic_%d.png", {c4}},
        {"gameSc/0%d.png", {{"1"}}},
        {"gameSc/bMove%d.png", {c4}},
        {"gameSc/bSpeed%d.png", {c4}},
        {"gameSc/yx_pic_%d_1.png", {c4}},
        {"gameSc/yx_pic_%d_2.png", {c4}},
        {"gameSc/yx_pic_%d_3.png", {c4}},
        {"zhUi/jinbi_%d.png", {range(1, 5)}},
        {"sorvak/sgin/jinbi_%d.png", {range(1, 7)}},
        {"downLoad/loading_pic_%d.png", {range(1, 7)}},
        {"sorvak/mp3/btn%d.mp3", {range(1, 3)}},
        {"sorvak/bg/bj_%d.jpg", {c4}},
        {"sorvak/bg/%d.jpg", {range(1, 5)}},
        {"sorvak/bg/diepian_%d.png", {range(1, 5)}},
        {"sorvak/bg/fm_%d.png", {range(1, 6)}},
        {"sorvak/bg/wenli_%d.png", {range(1, 2)}},
        {"language/%s/strMap.xml", {kLanguages}},
        {"language/%s/multilanguage.plist", {kLanguages}},
        {"language/%s/multilanguage.png", {kLanguages}},
        {"cv/%d.mp3", {songs}},
        {"%d.mp3", {songs}},  // the song audio's file name; it lives under cv/
    };
}

// Ends of names the code glues to a formatted start: the hit effect is "gameSc/tx/%d_tx_" (with 1)
// followed by one of these.
const std::map<std::string, std::string> kTails = {
    {"bai.plist", "gameSc/tx/1_tx_"}, {"bai.png", "gameSc/tx/1_tx_"},
    {"bai_lianxu.plist", "gameSc/tx/1_tx_"}, {"bai_lianxu.png", "gameSc/tx/1_tx_"}};

// Literal names that are not files of the package: name pieces glued to others at run time,
// and files of the writable directory (downloaded song audio, the desktop's remote values).
bool notAPackagedFile(const std::string& name) {
    if (name.empty() || name[0] == '.' || name[0] == '_' || name[0] == '/') return true;
    if (name.rfind("mp3/%", 0) == 0 || name == "remote_config.json") return true;
    return name.find("://") != std::string::npos || name.find(' ') != std::string::npos;
}

std::vector<std::string> expand(const std::string& pattern, const std::vector<std::vector<std::string>>& values) {
    std::vector<std::string> out{pattern};
    for (const auto& vals : values) {
        std::vector<std::string> next;
        for (const auto& s : out) {
            const size_t at = s.find('%');
            for (const auto& v : vals) next.push_back(s.substr(0, at) + v + s.substr(at + 2));
        }
        out = next;
    }
    return out;
}

// Shell-style brace expansion: a{1..3}b, a{x,y}b.
std::vector<std::string> braces(const std::string& s) {
    const size_t open = s.find('{');
    if (open == std::string::npos) return {s};
    const size_t close = s.find('}', open);
    const std::string body = s.substr(open + 1, close - open - 1), head = s.substr(0, open), tail = s.substr(close + 1);
    std::vector<std::string> items;
    const size_t dots = body.find("..");
    if (dots != std::string::npos) {
        items = range(std::stoi(body.substr(0, dots)), std::stoi(body.substr(dots + 2)));
    } else {
        size_t b = 0;
        for (size_t e; (e = body.find(',', b)) != std::string::npos; b = e + 1) items.push_back(body.substr(b, e - b));
        items.push_back(body.substr(b));
    }
    std::vector<std::string> out;
    for (const auto& it : items)
        for (const auto& rest : braces(tail)) out.push_back(head + it + rest);
    return out;
}

// The source text without its comments (string literals kept), so names quoted in comments
// are not taken for files the code opens.
std::string withoutComments(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '"' || c == '\'') {
            const size_t b = i;
            for (++i; i < src.size() && src[i] != c && src[i] != '\n'; ++i)
                if (src[i] == '\\') ++i;
            out.append(src, b, i - b + 1);
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const size_t e = src.find("*/", i + 2);
            i = e == std::string::npos ? src.size() : e + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The string literals of a source text that look like asset file names.
std::vector<std::string> assetLiterals(const std::string& text) {
    static const char* const kExtensions[] = {".png", ".jpg", ".plist", ".mp3", ".json", ".csv", ".xml", ".ttf", ".ExportJson"};
    std::vector<std::string> out;
    for (size_t i = text.find('"'); i != std::string::npos; i = text.find('"', i + 1)) {
        const size_t end = text.find('"', i + 1);
        if (end == std::string::npos) break;
        const std::string lit = text.substr(i + 1, end - i - 1);
        i = end;
        const bool plain = std::all_of(lit.begin(), lit.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '%' || c == '.' || c == '/' || c == '-';
        });
        if (!plain) continue;
        for (const char* x : kExtensions) {
            const std::string ext = x;
            if (lit.size() > ext.size() && lit.compare(lit.size() - ext.size(), ext.size(), ext) == 0) out.push_back(lit);
        }
    }
    return out;
}

std::string missingReport(const std::set<std::string>& names) {
    std::string report;
    for (const auto& n : names)
        if (!fs::is_regular_file(staged() / n)) report += "  " + n + "\n";
    return report;
}

}  // namespace

TEST(StagedAssets, EveryAssetNamedInTheGameSourcesIsStaged) {
    const auto table = families();
    std::set<std::string> names, unknownFamilies;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(source() / "src")) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++files;
        for (const std::string& name : assetLiterals(withoutComments(readText(e.path())))) {
            if (notAPackagedFile(name)) continue;
            if (const auto piece = kTails.find(name); piece != kTails.end()) {
                names.insert(piece->second + name);
                continue;
            }
            if (name.find('%') == std::string::npos) {
                names.insert(name);
                continue;
            }
            const auto f = table.find(name);
            if (f == table.end()) {
                unknownFamilies.insert(name + "  (" + fs::relative(e.path(), source()).string() + ")");
                continue;
            }
            for (const auto& n : expand(name, f->second)) names.insert(name == "%d.mp3" ? "cv/" + n : n);
        }
    }
    ASSERT_GT(files, 0u) << "no game sources found under " << (source() / "src");
    std::string unknown;
    for (const auto& u : unknownFamilies) unknown += "  " + u + "\n";
    EXPECT_TRUE(unknown.empty()) << "formatted asset names without a known range (add them to families()):\n" << unknown;
    EXPECT_EQ(missingReport(names), "") << "named in src/ but not staged";
}

TEST(StagedAssets, EveryNameOfTheNameListIsStaged) {
    std::set<std::string> names;
    std::ifstream in(source() / "tests" / "content" / "asset_names.txt");
    ASSERT_TRUE(in) << "missing tests/content/asset_names.txt";
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        for (const auto& n : braces(line)) names.insert(n);
    }
    ASSERT_GT(names.size(), 150u);
    EXPECT_EQ(missingReport(names), "") << "listed but not staged";
}
