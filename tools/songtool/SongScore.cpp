#include "SongScore.h"

#include <cmath>

#include <rapidjson/document.h>

namespace songtool {

namespace {
int letterValue(char c) {
    switch (c) {
    case 'G': return 256;
    case 'H': return 128;
    case 'I': return 64;
    case 'J': return 32;
    case 'K': return 16;
    case 'L': return 8;
    case 'M': return 4;
    case 'N': return 2;
    case 'O': return 1;
    default: return 0;
    }
}

std::vector<std::string> splitTokens(const std::string& s) {
    std::vector<std::string> out;
    size_t b = 0;
    while (b <= s.size()) {
        const size_t e = s.find(',', b);
        const std::string t = s.substr(b, e == std::string::npos ? std::string::npos : e - b);
        if (!t.empty()) out.push_back(t);
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return out;
}
}  // namespace

ScoreNote SongScore::parseToken(const std::string& token) {
    ScoreNote n;
    n.token = token;
    std::string name;
    bool inBrackets = false;
    auto add = [&](bool counts) {
        n.names.push_back(name == "O" ? "mute" : name);
        if (counts) ++n.length;
        name.clear();
    };
    for (char c : token) {
        if (c == '(') continue;
        if (c == '&' || c == ')') { add(true); continue; }
        if (c == '~') { add(false); n.gliding = true; continue; }
        if (c == '<' || c == '>') { name.clear(); continue; }
        if (c == '[') {
            if (!name.empty()) add(true);
            inBrackets = true;
            n.beats = 0;
            continue;
        }
        if (c == ']') { inBrackets = false; continue; }
        if (inBrackets) n.beats += letterValue(c);
        else name += c;
    }
    for (const auto& nm : n.names)
        if (nm == "empty" || nm == "mute") n.empty = true;
    return n;
}

double SongScore::frequency(const std::string& name) {
    static const char* const kSteps[12] = {"C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "#A", "B"};
    // Keyboard index 0 is A-2 (27.5 Hz); C-1 is index 3.
    if (name == "A-2") return 27.5;
    if (name == "#A-2") return 27.5 * std::pow(2.0, 1 / 12.0);
    if (name == "B-2") return 27.5 * std::pow(2.0, 2 / 12.0);
    if (name == "c5") return 27.5 * std::pow(2.0, 87 / 12.0);
    static const char* const kOctaves[7] = {"-1", "-0", "", "1", "2", "3", "4"};
    for (int o = 0; o < 7; ++o)
        for (int s = 0; s < 12; ++s) {
            std::string step = kSteps[s];
            if (o >= 2)
                for (auto& ch : step) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (name == step + kOctaves[o]) return 27.5 * std::pow(2.0, (3 + o * 12 + s) / 12.0);
        }
    return 0;
}

bool SongScore::parse(const std::string& json, double bpm) {
    periods_.clear();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) { error_ = "not a JSON object"; return false; }
    if (!doc.HasMember("chapters") || !doc["chapters"].IsArray()) { error_ = "no \"chapters\" array"; return false; }
    if (!(bpm > 0)) { error_ = "the catalogue BPM must be above 0"; return false; }
    int ci = 0;
    for (const auto& ch : doc["chapters"].GetArray()) {
        const std::string where = "chapter " + std::to_string(ci++);
        if (!ch.IsObject() || !ch.HasMember("baseBeats") || !ch["baseBeats"].IsNumber() || !(ch["baseBeats"].GetDouble() > 0)) {
            error_ = where + ": \"baseBeats\" must be a number above 0";
            return false;
        }
        const double base = ch["baseBeats"].GetDouble();
        if (!ch.HasMember("periods") || !ch["periods"].IsArray()) { error_ = where + ": no \"periods\" array"; return false; }
        int pi = 0;
        for (const auto& p : ch["periods"].GetArray()) {
            if (!p.IsObject() || !p.HasMember("main") || !p["main"].IsString() || !p.HasMember("second") || !p["second"].IsString()) {
                error_ = where + " period " + std::to_string(pi) + ": \"main\" and \"second\" must be strings";
                return false;
            }
            ++pi;
            ScoreTrack t;
            for (int k = 0; k < 2; ++k) {
                auto& dst = k == 0 ? t.main : t.second;
                for (const auto& tok : splitTokens(p[k == 0 ? "main" : "second"].GetString())) {
                    ScoreNote n = parseToken(tok);
                    n.seconds = std::max(0.0, n.beats * 60.0 / (bpm * base));
                    n.tileLength = 2.0 * n.beats / base;
                    dst.push_back(std::move(n));
                }
            }
            periods_.push_back(std::move(t));
        }
    }
    return true;
}

int SongScore::tilesNum() const {
    int n = 0;
    for (const auto& p : periods_)
        for (const auto& note : p.main)
            if (!note.empty) ++n;
    return n;
}

int SongScore::fullScore() const {
    int s = 0;
    for (const auto& p : periods_)
        for (const auto& note : p.main)
            if (!note.empty) s += note.tileLength <= 1.0 ? 1 : int(std::ceil(note.tileLength)) + 1;
    return s;
}

double SongScore::mainSeconds() const {
    double t = 0;
    for (const auto& p : periods_)
        for (const auto& n : p.main) t += n.seconds;
    return t;
}

double SongScore::secondSeconds() const {
    double t = 0;
    for (const auto& p : periods_)
        for (const auto& n : p.second) t += n.seconds;
    return t;
}

}  // namespace songtool
