#pragma once
// Named sprite frames, mostly loaded from sprite-sheet plists (frames + metadata.textureFileName;
// the common formats 0 to 3).
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Value.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    /// The one instance, created on first use.
    static SpriteFrameCache* getInstance();

    /// Loads every frame of a sheet plist; the texture is metadata.textureFileName next to the
    /// plist (else the plist's name with .png). Loading a file that is already loaded does nothing.
    /// Returns false (logged) when the plist is missing or damaged, has no frames, or its texture
    /// cannot be loaded; frames with a damaged entry are skipped (logged once per file).
    bool addSpriteFramesWithFile(const std::string& plistPath);
    /// Same with an explicit texture file.
    bool addSpriteFramesWithFile(const std::string& plistPath, const std::string& textureFile);
    /// Loads the frames of an already parsed sheet dictionary onto a texture; returns how many.
    int addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture, const std::string& sourceForLog);
    /// Stores one frame under `name` (retained; replaces an older one).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// The frame called `name` or null (owned by the cache). A miss is not logged: callers fall
    /// back to files.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;

    /// Removes the frames that a plist added.
    void removeSpriteFramesFromFile(const std::string& plistPath);
    void removeSpriteFrameByName(const std::string& name);
    /// Removes every frame.
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_map<std::string, std::vector<std::string>> namesByFile_;
};

}  // namespace eng
