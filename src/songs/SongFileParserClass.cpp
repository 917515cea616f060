#include "songs/SongFileParserClass.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/Log.h"
#include "songs/SongChapterModel.h"
#include "songs/SongModel.h"
#include "songs/SongNoteModel.h"
#include "songs/SongPeriodModel.h"

namespace {

// A double narrowed to float, saturating at the float range (a tiny base would otherwise give an
// infinite tile).
float clampToFloat(double value) {
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(value > limit ? limit : (value < -limit ? -limit : value));
}

// The member `name` of an object, or null.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    const auto it = object.FindMember(name);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

// A member as a float: 0 when absent or not a number, clamped to the float range.
float numberMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* number = member(object, name);
    if (number == nullptr || !number->IsNumber()) {
        return 0.0f;
    }
    return clampToFloat(number->GetDouble());
}

struct TrackTiming {
    double songBpm;
    double baseBeats;
};

// Splits a track at commas and appends a note per non-empty token. Answers the number kept.
int readTrack(std::string_view track, SongPeriodModel* period, const TrackTiming& timing, bool main) {
    int kept = 0;
    size_t start = 0;
    while (start <= track.size()) {
        size_t comma = track.find(',', start);
        if (comma == std::string_view::npos) {
            comma = track.size();
        }
        const std::string_view token = track.substr(start, comma - start);
        start = comma + 1;
        if (token.empty()) {
            continue;
        }
        auto* note = new SongNoteModel();
        note->parseToken_fuc(token);
        note->setPeriodModel(period);
        const double beats = note->getNoteBeats();
        // A zero or negative base (or tempo) cannot time a note; such notes get no length
        // rather than an infinite or negative one that would break the board.
        const double timeBase = timing.songBpm * timing.baseBeats;
        double playTime = 0.0;
        if (timing.baseBeats > 0.0 && timeBase > 0.0 && std::isfinite(timeBase)) {
            playTime = std::max(beats * 60.0 / timeBase, 0.0);
        }
        note->setPlayTime(clampToFloat(playTime));
        note->setTileIndex(kept);
        note->setTileLength(timing.baseBeats > 0.0 ? clampToFloat(2.0 * beats / timing.baseBeats) : 0.0f);
        if (main) {
            period->addMainNote_fuc(note);
        } else {
            period->addSecondNote_fuc(note);
        }
        note->release();
        ++kept;
    }
    return kept;
}

// The text of a track member; empty when it is missing or not a string.
std::string_view trackMember(const rapidjson::Value& object, const char* name, bool& damaged) {
    const rapidjson::Value* track = member(object, name);
    if (track == nullptr || !track->IsString()) {
        damaged = true;
        return {};
    }
    return {track->GetString(), track->GetStringLength()};
}

}  // namespace

bool SongFileParserClass::parse_fuc(std::string_view jsonText, SongModel* song) {
    if (song == nullptr) {
        return false;
    }
    rapidjson::Document doc;
    // Song files are outside data: the iterative parser keeps deep nesting off the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(jsonText.data(), jsonText.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        return false;
    }

    song->clearChapters_fuc();
    const rapidjson::Value* chapters = member(doc, "chapters");
    if (chapters == nullptr || !chapters->IsArray()) {
        return true;
    }

    bool badTrack = false;
    bool badBase = false;
    const double songBpm = song->getBPM();
    for (const rapidjson::Value& chapterJson : chapters->GetArray()) {
        if (!chapterJson.IsObject()) {
            continue;
        }
        auto* chapter = new SongChapterModel();
        song->addChapter_fuc(chapter);
        chapter->release();
        song->setChapterLength(song->getChapterLength() + 1);
        chapter->setSong(song);
        chapter->setBPM(numberMember(chapterJson, "bpm"));
        chapter->setBaseBeats(numberMember(chapterJson, "baseBeats"));
        badBase = badBase || !(chapter->getBaseBeats() > 0.0f);

        const rapidjson::Value* periods = member(chapterJson, "periods");
        if (periods == nullptr || !periods->IsArray()) {
            continue;
        }
        const TrackTiming timing{songBpm, chapter->getBaseBeats()};
        for (const rapidjson::Value& periodJson : periods->GetArray()) {
            if (!periodJson.IsObject()) {
                continue;
            }
            auto* period = new SongPeriodModel();
            chapter->addPeriod_fuc(period);
            period->release();
            chapter->setPeriodLength(chapter->getPeriodLength() + 1);
            period->setChapterModel(chapter);
            period->setMainLength(readTrack(trackMember(periodJson, "main", badTrack), period, timing, true));
            period->setSecondLength(
                readTrack(trackMember(periodJson, "second", badTrack), period, timing, false));
        }
    }
    if (badTrack) {
        ENG_LOGW("song %d: a period lacks a \"main\" or \"second\" string; read as an empty track",
                 song->getID());
    }
    if (badBase) {
        ENG_LOGW("song %d: a chapter's \"baseBeats\" is not above 0; its notes get no length", song->getID());
    }
    return true;
}

SongFileStats SongFileParserClass::computeStats_fuc(const SongModel* song) {
    SongFileStats stats;
    if (song == nullptr) {
        return stats;
    }
    stats.valid = true;
    int64_t tiles = 0;
    int64_t score = 0;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    for (const SongChapterModel* chapter : song->getChapters()) {
        for (const SongPeriodModel* period : chapter->getPeriods()) {
            for (const SongNoteModel* note : period->getMainNotes()) {
                if (note->getIsEmpty()) {
                    continue;
                }
                const double length = note->getTileLength();
                ++tiles;
                // Casting only after the clamp keeps an absurd tile length from overflowing.
                const double tileScore =
                    length <= 1.0 ? 1.0 : std::min(std::ceil(length) + 1.0, static_cast<double>(kMax));
                score = std::min(score + static_cast<int64_t>(tileScore), kMax);
            }
        }
    }
    stats.tilesNum = static_cast<int>(std::min(tiles, kMax));
    stats.fullScore = static_cast<int>(score);
    return stats;
}

SongFileStats SongFileParserClass::computeStats_fuc(std::string_view jsonText) {
    auto* song = new SongModel();
    SongFileStats stats;
    if (parse_fuc(jsonText, song)) {
        stats = computeStats_fuc(song);
    }
    song->release();
    return stats;
}
