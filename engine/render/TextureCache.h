#pragma once
// The shared store of decoded pictures, keyed by full path.
#include <cstddef>
#include <string>
#include <unordered_map>

struct SDL_Surface;

namespace eng {

class Texture2D;

class TextureCache {
public:
    /// The one instance, created on first use.
    static TextureCache* getInstance();

    /// The picture at `path` (looked up through FileUtils, bytes passed through its decode hook,
    /// PNG or JPEG by extension), decoded on first use and kept. The cache owns it. Null (logged
    /// once per call) when the file is missing or damaged; a failure is not remembered, so a file
    /// that appears later loads. A name that was answered before is answered from memory, without
    /// looking at the file system again. A newly decoded picture is uploaded at once to every
    /// renderer that asked for it (Texture2D::addUploadTarget).
    Texture2D* addImage(const std::string& path);
    /// Stores a texture made from `surface` (ownership taken) under `key`, replacing an older one.
    /// Returns it (owned by the cache) or null for a null surface.
    Texture2D* addSurface(SDL_Surface* surface, const std::string& key);
    /// The cached texture for a path or key, or null; never loads.
    Texture2D* getTextureForKey(const std::string& pathOrKey) const;

    /// Drops the cache's hold on a texture (sprites using it keep it alive).
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& pathOrKey);
    /// Drops every texture.
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    void forgetNamesOf(const Texture2D* texture);
    std::unordered_map<std::string, Texture2D*> textures_;
    std::unordered_map<std::string, Texture2D*> byName_;  // names asked for -> textures_ entries
};

}  // namespace eng
