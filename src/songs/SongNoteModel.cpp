/*
 * Turns a note token into names, a length and a beat count in one pass over its characters, and
 * also builds copies and rests. A flag tells whether a letter belongs to a name or to a bracketed
 * duration, so the same letter can serve in both. Unknown duration letters add 0, and the beat sum
 * stops at the int32 maximum.
 */
#include "songs/SongNoteModel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

SongNoteModel* SongNoteModel::create(std::string_view token) {
    auto* note = new SongNoteModel();
    note->parseToken_fuc(token);
    note->autorelease();
    return note;
}

SongNoteModel* SongNoteModel::create(const SongNoteModel* source) {
    if (source == nullptr) {
        return nullptr;
    }
    auto* note = new SongNoteModel();
    note->mPlayTime = source->mPlayTime;
    note->mLength = source->mLength;
    note->mNoteBeats = source->mNoteBeats;
    // Copied without a retain: the copy points to the same period but does not keep it alive.
    note->mPeriodModel = source->mPeriodModel;
    note->mNoteStr = source->mNoteStr;
    note->mTileIndex = source->mTileIndex;
    note->mTileLength = source->mTileLength;
    note->mIsEmpty = source->mIsEmpty;
    note->mIsGliding = source->mIsGliding;
    note->mNames = source->mNames;
    note->autorelease();
    return note;
}

SongNoteModel* SongNoteModel::createEmpty(int beats) {
    auto* note = new SongNoteModel();
    note->mNoteBeats = beats;
    note->mIsEmpty = true;
    note->autorelease();
    return note;
}

namespace {

// Beat units of one duration letter (0 for any other character).
int letterValue(char c) {
    switch (c) {
        case 'G':
            return 256;
        case 'H':
            return 128;
        case 'I':
            return 64;
        case 'J':
            return 32;
        case 'K':
            return 16;
        case 'L':
            return 8;
        case 'M':
            return 4;
        case 'N':
            return 2;
        case 'O':
            return 1;
        default:
            return 0;
    }
}

// A hostile token of millions of letters must not wrap around into a negative length.
constexpr int64_t kMaxBeats = std::numeric_limits<int32_t>::max();

}  // namespace

int SongNoteModel::getDurationByChar(std::string_view letters) {
    int64_t sum = 0;
    for (char c : letters) {
        // Clamping after each letter keeps the 64-bit addition from overflowing and makes the
        // final cast exact. "KLL" gives 16 + 8 + 8 = 32.
        sum = std::min(sum + letterValue(c), kMaxBeats);
    }
    return static_cast<int>(sum);
}

void SongNoteModel::parseToken_fuc(std::string_view token) {
    // Clears what an earlier parse left; the play time, period and tile fields keep their values.
    mNoteStr.assign(token.data(), token.size());
    mNames.clear();
    mLength = 0.0f;
    mNoteBeats = 0;
    mIsGliding = false;
    mIsEmpty = false;

    std::string name;
    int64_t beats = 0;  // letters since the last "["
    bool inDuration = false;
    auto addName = [this, &name]() {
        if (name == "O") {
            mNames.emplace_back("mute");
        } else {
            mNames.push_back(std::move(name));
        }
        // One rest name marks the whole note empty, even inside a chord: "(c1&O)" stores c1 and
        // mute and sets IsEmpty.
        if (mNames.back() == "empty" || mNames.back() == "mute") {
            mIsEmpty = true;
        }
        // A moved-from string has an unspecified value, so it is emptied before the next name is
        // collected.
        name.clear();
    };

    for (char c : token) {
        switch (c) {
            case '(':
                break;
            case '&':
            case ')':
                addName();
                mLength += 1.0f;
                break;
            case '~':
                addName();
                mIsGliding = true;
                break;
            case '<':
            case '>':
                name.clear();
                break;
            case '[':
                // In "(c1&e1)[K]" the ")" has already added e1, so nothing is added here and
                // Length stays 2. In "c1[K]" this adds c1 and Length becomes 1.
                if (!name.empty()) {
                    addName();
                    mLength += 1.0f;
                }
                inDuration = true;
                beats = 0;
                break;
            case ']':
                // Replaces the earlier value instead of adding to it: "[K][L]" leaves NoteBeats at
                // 8, not 24.
                mNoteBeats = static_cast<int32_t>(beats);
                beats = 0;
                inDuration = false;
                break;
            default:
                if (inDuration) {
                    beats = std::min(beats + letterValue(c), kMaxBeats);
                } else {
                    name.push_back(c);
                }
                break;
        }
    }
}
