/*
 * Loads sprite sheets and keeps their frames by name for the whole program. A plist is parsed, its
 * texture is found and loaded, and each entry is decoded by the sheet's format, checked against
 * the texture and stored. The cache holds one reference for each name in frames_, while
 * namesByFile_ records which names a plist added or replaced, so that the sheet can be removed as
 * a unit and is not loaded twice.
 */
#include "render/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "core/Log.h"
#include "render/PlistParser.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

namespace eng {
namespace {

// Sheet strings look like "{x,y}" and "{{x,y},{w,h}}"; anything unparsable reads as false.
bool parseNumbers(const std::string& s, float* out, int count) {
    // Skips every character that cannot start a number, so braces and commas need no parsing:
    // "{{2,3},{40,50}}" yields 2, 3, 40, 50. Numbers after the first count are ignored, and too
    // few give false with out possibly partly written.
    int found = 0;
    const char* p = s.c_str();
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            if (end == p) return false;
            // Text such as "-inf" or an overflowing number parses but is refused, since a NaN
            // would slip through the range comparisons made on the rect later.
            if (!std::isfinite(v)) return false;
            out[found++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

// Leaves out untouched when the key is missing or unreadable, so callers can preset a default and
// ignore the result for optional keys.
bool readVec(const ValueMap& m, const char* key, Vec2& out) {
    auto it = m.find(key);
    if (it == m.end()) return false;
    float v[2];
    if (!parseNumbers(it->second.asString(), v, 2)) return false;
    out = Vec2(v[0], v[1]);
    return true;
}

bool readSize(const ValueMap& m, const char* key, Size& out) {
    Vec2 v;
    if (!readVec(m, key, v)) return false;
    out = Size(v.x, v.y);
    return true;
}

bool readRect(const ValueMap& m, const char* key, Rect& out) {
    auto it = m.find(key);
    if (it == m.end()) return false;
    float v[4];
    if (!parseNumbers(it->second.asString(), v, 4)) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

float number(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? 0.0f : it->second.asFloat();
}

// Keeps the trailing slash so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where a sheet's texture lives: next to the plist first, then as named.
std::string texturePathFor(const std::string& plistPath, const ValueMap& dict) {
    std::string name;
    if (auto md = dict.find("metadata"); md != dict.end()) {
        const ValueMap& meta = md->second.asValueMap();
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            auto it = meta.find(key);
            if (it != meta.end() && !it->second.asString().empty()) {
                name = it->second.asString();
                break;
            }
        }
    }
    if (name.empty()) {
        name = plistPath;
        const auto dot = name.find_last_of('.');
        // Cuts only an extension of the file name itself. "ui/a.plist" becomes "ui/a.png", while a
        // dot in a directory name or one that starts the file name is kept. Without a slash, npos
        // + 1 wraps to 0, so the test still works.
        if (dot != std::string::npos && dot > name.find_last_of('/') + 1) name.erase(dot);
        return name + ".png";
    }
    const std::string beside = directoryOf(plistPath) + name;
    // An absolute name is never joined to the plist's directory. If nothing lies beside the plist,
    // the bare name is returned and the texture cache has to resolve it.
    if (name.front() != '/' && FileUtils::getInstance()->isFileExist(beside)) return beside;
    return name;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    return addSpriteFramesWithFile(plistPath, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& textureFile) {
    // A loaded sheet returns at once, even if textureFile differs this time. Failed loads leave no
    // entry in namesByFile_, so they can be tried again.
    if (isSpriteFramesWithFileLoaded(plistPath)) return true;
    const ValueMap dict = PlistParser::dictionaryFromFile(plistPath);
    if (dict.empty()) return false;  // logged by the parser
    auto frames = dict.find("frames");
    if (frames == dict.end() || frames->second.asValueMap().empty()) {
        ENG_LOGE("sprite sheet %s has no frames", plistPath.c_str());
        return false;
    }
    const std::string texPath = textureFile.empty() ? texturePathFor(plistPath, dict) : textureFile;
    Texture2D* texture = TextureCache::getInstance()->addImage(texPath);
    if (!texture) {
        ENG_LOGE("sprite sheet %s: its picture %s cannot be loaded", plistPath.c_str(), texPath.c_str());
        return false;
    }
    auto& names = namesByFile_[plistPath];
    // A copy of the bare pointers, without references, used only to compare: a name that is new or
    // now points to another frame belongs to this sheet. This also catches aliases, which the
    // returned count leaves out.
    const auto oldNames = frames_;
    const int added = addSpriteFramesWithDictionary(dict, texture, plistPath);
    for (const auto& [name, frame] : frames_) {
        auto old = oldNames.find(name);
        if (old == oldNames.end() || old->second != frame) names.push_back(name);
    }
    if (added == 0) {
        namesByFile_.erase(plistPath);
        return false;
    }
    return true;
}

// Returns the number of sheet entries stored. Damaged entries are skipped without stopping the
// rest, and a sheet without a format is read as format 0.
int SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture,
                                                    const std::string& sourceForLog) {
    if (!texture) return 0;
    auto framesIt = dict.find("frames");
    if (framesIt == dict.end()) return 0;
    int format = 0;
    if (auto md = dict.find("metadata"); md != dict.end()) {
        const ValueMap& meta = md->second.asValueMap();
        if (auto f = meta.find("format"); f != meta.end()) format = f->second.asInt();
    }
    if (format < 0 || format > 3) {
        ENG_LOGE("sprite sheet %s: unsupported format %d", sourceForLog.c_str(), format);
        return 0;
    }
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    int added = 0, damaged = 0;
    std::string firstDamaged;
    for (const auto& [name, value] : framesIt->second.asValueMap()) {
        const ValueMap& f = value.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        bool ok = !f.empty();
        // Format 0 keeps each number under its own key. Missing ones read as 0, so an absent
        // original size falls back to the rect's size below and an absent rect is rejected.
        if (ok && format == 0) {
            rect = Rect(number(f, "x"), number(f, "y"), number(f, "width"), number(f, "height"));
            offset = Vec2(number(f, "offsetX"), number(f, "offsetY"));
            original = Size(std::abs(number(f, "originalWidth")), std::abs(number(f, "originalHeight")));
        } else if (ok && format <= 2) {
            // Only the rect is required in formats 1 and 2; offset, source size and rotation keep
            // their defaults when absent.
            ok = readRect(f, "frame", rect);
            readVec(f, "offset", offset);
            if (!readSize(f, "sourceSize", original)) original = rect.size;
            if (auto r = f.find("rotated"); r != f.end()) rotated = r->second.asBool();
        } else if (ok) {
            Size spriteSize;
            ok = readRect(f, "textureRect", rect);
            // spriteSize, when present, replaces the size read from textureRect but not its
            // origin.
            if (ok && readSize(f, "spriteSize", spriteSize)) rect.size = spriteSize;
            readVec(f, "spriteOffset", offset);
            if (!readSize(f, "spriteSourceSize", original)) original = rect.size;
            if (auto r = f.find("textureRotated"); r != f.end()) rotated = r->second.asBool();
        }
        if (original.width <= 0 || original.height <= 0) original = rect.size;
        // A rectangle outside its texture would sample memory that is not the picture.
        const float w = rotated ? rect.size.height : rect.size.width;
        const float h = rotated ? rect.size.width : rect.size.height;
        // Checks the area as it lies in the sheet, with the sides swapped when rotated. Example: a
        // 10x30 rect at (40, 0) in a 64x64 texture fits upright (40 + 10 = 50), but rotated it
        // reaches 40 + 30 = 70 and is rejected.
        if (ok && (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
                   rect.origin.x + w > texW || rect.origin.y + h > texH))
            ok = false;
        if (!ok) {
            if (damaged++ == 0) firstDamaged = name;
            continue;
        }
        addSpriteFrame(SpriteFrame::create(texture, rect, rotated, offset, original), name);
        // Aliases share the same frame object, and each name holds its own reference to it.
        if (format == 3)
            if (auto al = f.find("aliases"); al != f.end())
                for (const auto& alias : al->second.asValueVector())
                    if (!alias.asString().empty()) addSpriteFrame(frames_[name], alias.asString());
        ++added;
    }
    if (damaged > 0)
        ENG_LOGW("sprite sheet %s: %d damaged frame(s) skipped, first %s", sourceForLog.c_str(), damaged,
                 firstDamaged.c_str());
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old one is released, because the slot may already hold this very frame.
    frame->retain();
    auto& slot = frames_[name];
    if (slot) slot->release();
    slot = frame;
}

// The caller gets no reference of its own and must retain the frame to keep it after the cache
// drops it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
    return namesByFile_.count(plistPath) > 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    auto it = namesByFile_.find(plistPath);
    if (it == namesByFile_.end()) return;
    // Names that were already removed singly are ignored by the call, so the recorded list may be
    // out of date.
    for (const auto& name : it->second) removeSpriteFrameByName(name);
    namesByFile_.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    // Gives up only the cache's reference; a sprite showing the frame holds its own and keeps
    // displaying it.
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied before the first release, so the cache no longer lists frames that are
    // being let go. The clear() is needed because a moved-from map has unspecified contents.
    auto all = std::move(frames_);
    frames_.clear();
    namesByFile_.clear();
    for (auto& [name, f] : all) f->release();
}

}  // namespace eng
