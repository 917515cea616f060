#include "songs/SongNoteModel.h"

#include <cstdint>
#include <limits>
#include <utility>

SongNoteModel* SongNoteModel::create(std::string_view token)
{
    auto* note = new SongNoteModel();
    note->parseToken_fuc(token);
    note->autorelease();
    return note;
}

SongNoteModel* SongNoteModel::create(const SongNoteModel* source)
{
    if (source == nullptr) {
        return nullptr;
    }
    auto* note = new SongNoteModel();
    note->mPlayTime = source->mPlayTime;
    note->mLength = source->mLength;
    note->mNoteBeats = source->mNoteBeats;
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

SongNoteModel* SongNoteModel::createEmpty(int beats)
{
    auto* note = new SongNoteModel();
    note->mNoteBeats = beats;
    note->mIsEmpty = true;
    note->autorelease();
    return note;
}

int SongNoteModel::getDurationByChar(std::string_view letters)
{
    int64_t sum = 0;
    for (char c : letters) {
        switch (c) {
        case 'G': sum += 256; break;
        case 'H': sum += 128; break;
        case 'I': sum += 64; break;
        case 'J': sum += 32; break;
        case 'K': sum += 16; break;
        case 'L': sum += 8; break;
        case 'M': sum += 4; break;
        case 'N': sum += 2; break;
        case 'O': sum += 1; break;
        default: break;
        }
        // A hostile token of millions of letters must not wrap around into a negative length.
        if (sum > std::numeric_limits<int32_t>::max()) {
            return std::numeric_limits<int32_t>::max();
        }
    }
    return static_cast<int>(sum);
}

void SongNoteModel::parseToken_fuc(std::string_view token)
{
    mNoteStr.assign(token.data(), token.size());
    mNames.clear();
    mLength = 0.0f;
    mNoteBeats = 0;
    mIsGliding = false;
    mIsEmpty = false;

    std::string name;
    std::string letters;
    bool inDuration = false;
    auto addName = [this, &name]() {
        if (name == "O") {
            mNames.emplace_back("mute");
        } else {
            mNames.push_back(std::move(name));
        }
        if (mNames.back() == "empty" || mNames.back() == "mute") {
            mIsEmpty = true;
        }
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
            if (!name.empty()) {
                addName();
                mLength += 1.0f;
            }
            inDuration = true;
            letters.clear();
            break;
        case ']':
            mNoteBeats = getDurationByChar(letters);
            letters.clear();
            inDuration = false;
            break;
        default:
            if (inDuration) {
                letters.push_back(c);
            } else {
                name.push_back(c);
            }
            break;
        }
    }
}
