/*
 * Runs the game on a journey script in a directory of its own and reads back what it left: JSON
 * dumps, settings and pictures. The constructor empties that directory, arguments() prepares the
 * script and command line, and then launch() waits for the game while start() leaves it running in
 * the caller's ChildProcess. The data directory is not cleared between launches of one object, so
 * a later launch finds what an earlier one left there.
 */
#include "support/JourneyRun.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/ImageDecoder.h"
#include "state/LumoDataCodec.h"

namespace trevalon_test {

namespace fs = std::filesystem;

namespace {

// A missing file gives an empty string, which the callers treat as not there.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The caller owns the surface and must free it; null when the file is missing or empty.
SDL_Surface* loadPicture(const std::string& path) {
    const std::string bytes = readAll(path);
    if (bytes.empty()) return nullptr;
    return eng::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "shot.png");
}

}  // namespace

JourneyRun::JourneyRun(const std::string& label) {
    root_ = std::string(TREVALON_BINARY_DIR) + "/test-data/journeys/" + label;
    // Two runs with the same label share this directory, and the second wipes the results of the
    // first.
    fs::remove_all(root_);
    out_ = root_ + "/out";
    data_ = root_ + "/data";
    fs::create_directories(out_);
}

bool JourneyRun::arguments(const std::string& script, const std::vector<std::string>& extraArgs, bool headless,
                           std::vector<std::string>* args) const {
    std::string text = readAll(std::string(TREVALON_SOURCE_DIR) + "/tests/journeys/" + script);
    if (text.empty()) return false;
    // The search goes on after the inserted path, so text just put in is never searched again, and
    // a path that held the mark itself could not make this loop endless.
    for (auto at = text.find("@OUT@"); at != std::string::npos; at = text.find("@OUT@", at)) {
        text.replace(at, 5, out_);
        at += out_.size();
    }
    // The filled-in copy lies beside out_, not in it, so outputs() does not list it.
    const std::string played = root_ + "/" + script;
    // The stream is a temporary, closed at the end of this statement, so the script is fully
    // written before the game is started.
    std::ofstream(played) << text;
    *args = {"--assets", TREVALON_STAGED_ASSETS, "--data", data_, "--size", "360x640", "--seed", "7", "--script", played};
    if (headless) args->insert(args->begin(), "--headless");
    args->insert(args->end(), extraArgs.begin(), extraArgs.end());
    return true;
}

// An empty windowEnv means a headless run; any entry in it drops --headless. A missing script
// comes back as a result with exit code -1 and the reason in output, so it looks like a failed
// run.
ChildResult JourneyRun::launch(const std::string& script, const std::vector<std::string>& extraArgs,
                               const std::vector<std::string>& windowEnv) {
    std::vector<std::string> args;
    if (!arguments(script, extraArgs, windowEnv.empty(), &args)) {
        ChildResult missing;
        missing.output = "no script tests/journeys/" + script;
        return missing;
    }
    return runChild(trevalonBinary(), args, windowEnv, 300.0);
}

bool JourneyRun::start(ChildProcess& game, const std::string& script, const std::vector<std::string>& extraArgs,
                       const std::vector<std::string>& windowEnv) {
    std::vector<std::string> args;
    return arguments(script, extraArgs, windowEnv.empty(), &args) && game.start(trevalonBinary(), args, windowEnv);
}

rapidjson::Document JourneyRun::dump(const std::string& name) const {
    rapidjson::Document doc;
    doc.Parse(dumpText(name).c_str());
    // A missing or broken dump becomes a null value, for which the lookups below give null, "" or
    // 0 instead of tripping rapidjson's type checks.
    if (doc.HasParseError()) doc.SetNull();
    return doc;
}

std::string JourneyRun::dumpText(const std::string& name) const { return readAll(out_ + "/" + name); }

std::vector<std::string> JourneyRun::outputs() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_)) names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting makes the list fit for comparing.
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at the node itself, then goes depth first through its children, so the first match in
// document order wins. The pointer leads into the document and is good only while that lives
// unchanged. A "name" that is present must be a string and "children" an array.
const rapidjson::Value* findNamed(const rapidjson::Value& node, const std::string& name) {
    if (!node.IsObject()) return nullptr;
    if (node.HasMember("name") && name == node["name"].GetString()) return &node;
    if (!node.HasMember("children")) return nullptr;
    for (const auto& child : node["children"].GetArray()) {
        if (const auto* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

const rapidjson::Value* findClass(const rapidjson::Value& node, const std::string& cls) {
    if (!node.IsObject()) return nullptr;
    if (node.HasMember("class") && cls == node["class"].GetString()) return &node;
    if (!node.HasMember("children")) return nullptr;
    for (const auto& child : node["children"].GetArray()) {
        if (const auto* found = findClass(child, cls)) return found;
    }
    return nullptr;
}

// An absent key and a value that is not a string both give "", the same as a setting stored empty.
std::string setting(const rapidjson::Value& doc, const std::string& key) {
    if (!doc.IsObject() || !doc.HasMember("settings")) return "";
    const auto& s = doc["settings"];
    return s.HasMember(key.c_str()) && s[key.c_str()].IsString() ? s[key.c_str()].GetString() : "";
}

// The stored text is not a plain number: it must go through lumoParseData_sum before atoi can read
// it.
int coins(const rapidjson::Value& doc) {
    const std::string text = setting(doc, "golds_sec");
    return text.empty() ? 0 : std::atoi(lumoParseData_sum(text).c_str());
}

// why must not be null: it is written on success too, with the measured figures. The search runs
// from the pixels of a into b, so swapping the pictures can change the figures.
bool picturesClose(const std::string& a, const std::string& b, std::string* why) {
    SDL_Surface* pa = loadPicture(a);
    SDL_Surface* pb = loadPicture(b);
    bool ok = false;
    if (!pa || !pb) {
        *why = std::string("cannot read ") + (!pa ? a : b);
    } else if (pa->w != pb->w || pa->h != pb->h) {
        *why = "sizes differ: " + std::to_string(pa->w) + "x" + std::to_string(pa->h) + " and " +
               std::to_string(pb->w) + "x" + std::to_string(pb->h);
    } else {
        // RGBA32 puts red, green, blue and alpha in that byte order on every platform, which the
        // four-byte steps below rely on.
        SDL_Surface* ca = SDL_ConvertSurfaceFormat(pa, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* cb = SDL_ConvertSurfaceFormat(pb, SDL_PIXELFORMAT_RGBA32, 0);
        // Each pixel is matched against its 5 x 5 neighbourhood in the other picture: the two
        // renderers may place an edge or a clipped list a pixel or two apart, which is no
        // difference a person sees.
        auto at = [](SDL_Surface* p, int x, int y) {
            return static_cast<const unsigned char*>(p->pixels) + y * p->pitch + x * 4;
        };
        double sum = 0;
        long far = 0;
        const long pixels = static_cast<long>(ca->w) * ca->h;
        for (int y = 0; y < ca->h; ++y) {
            for (int x = 0; x < ca->w; ++x) {
                const unsigned char* pa1 = at(ca, x, y);
                // 255 is the largest difference possible. As the sizes are equal, the pixel at the
                // same place is always among the candidates.
                int best = 255;
                for (int dy = -2; dy <= 2 && best > 0; ++dy) {
                    for (int dx = -2; dx <= 2 && best > 0; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= cb->w || ny >= cb->h) continue;
                        const unsigned char* pb1 = at(cb, nx, ny);
                        int worst = 0;
                        // The channel that differs most decides and alpha is left out: (10, 20,
                        // 30) against (12, 60, 30) gives 40.
                        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pa1[c] - pb1[c]));
                        best = std::min(best, worst);
                    }
                }
                sum += best;
                if (best > 48) ++far;
            }
        }
        const double mean = sum / static_cast<double>(pixels);
        const double farShare = static_cast<double>(far) / static_cast<double>(pixels);
        // Each limit catches what the other lets through. A whole picture off by 10 has no pixel
        // above 48 but a mean of 10; with 5 % of the pixels off by 60 and the rest equal the mean
        // is only 3, but the share is over 3 %.
        ok = mean < 4.0 && farShare <= 0.03;
        *why = "mean difference " + std::to_string(mean) + ", pixels far off " + std::to_string(farShare * 100) + " %";
        SDL_FreeSurface(ca);
        SDL_FreeSurface(cb);
    }
    if (pa) SDL_FreeSurface(pa);
    if (pb) SDL_FreeSurface(pb);
    return ok;
}

}  // namespace trevalon_test

namespace trevalon_test {

// Lists the columns, from left to right, whose every pixel is exactly black, whatever its alpha. A
// picture that cannot be read gives {-1} and width 0, which sets it apart from the empty list of a
// picture without such columns.
std::vector<int> rawBlackColumns(const std::string& png, int* width) {
    std::vector<int> black;
    if (width) *width = 0;
    SDL_Surface* picture = loadPicture(png);
    if (!picture) return {-1};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the test of rgba, so that a failed conversion does not leak the picture.
    SDL_FreeSurface(picture);
    if (!rgba) return {-1};
    if (width) *width = rgba->w;
    for (int x = 0; x < rgba->w; ++x) {
        bool all = true;
        for (int y = 0; y < rgba->h && all; ++y) {
            const auto* p = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
            all = p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
        if (all) black.push_back(x);
    }
    SDL_FreeSurface(rgba);
    return black;
}

}  // namespace trevalon_test
