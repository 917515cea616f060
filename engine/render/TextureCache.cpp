/*
 * Keeps one retained Texture2D per key in textures_, and in byName_ a shortcut from each name
 * answered before to such an entry. A request tries the shortcut, then the resolved path, then the
 * raw name, and only then reads and decodes the file. byName_ holds no reference of its own, so
 * names are dropped together with the texture they point at.
 */
#include "render/TextureCache.h"

#include "core/Log.h"
#include "core/Node.h"
#include "render/Texture2D.h"
#include "services/FileUtils.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

// A name that resolves to no file is its own key, which lets made-up keys go through the same
// lookups as paths.
std::string TextureCache::keyFor(const std::string& path) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = byName_.find(path); it != byName_.end()) return it->second;
    const std::string key = keyFor(path);
    // Two names that resolve to one full path share one texture; the second name is noted here, so
    // its next request skips the path lookup.
    if (auto it = textures_.find(key); it != textures_.end()) return byName_[path] = it->second;
    if (auto it = textures_.find(path); it != textures_.end()) return byName_[path] = it->second;  // made-up key
    // Looked up first so that a missing picture costs one log line, not one per layer.
    if (FileUtils::getInstance()->fullPathForFilename(path).empty()) {
        ENG_LOGE("picture %s is missing", path.c_str());
        return nullptr;
    }
    const auto bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        ENG_LOGE("picture %s is empty or unreadable", path.c_str());
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithData(bytes.data(), bytes.size(), key);
    if (!t) return nullptr;  // the decoder logged why
    t->uploadToTargets();
    // The new texture is autoreleased; without this reference it would die with the pool while
    // both maps still pointed at it.
    t->retain();
    textures_[key] = t;
    byName_[path] = t;
    Node::keepName(path);  // sprites of it are named after it
    return t;
}

void TextureCache::forgetNamesOf(const Texture2D* texture) {
    for (auto it = byName_.begin(); it != byName_.end();) it = it->second == texture ? byName_.erase(it) : std::next(it);
}

Texture2D* TextureCache::addSurface(SDL_Surface* surface, const std::string& key) {
    Texture2D* t = Texture2D::createWithSurface(surface);
    if (!t) return nullptr;
    t->setPath(key);
    t->uploadToTargets();
    removeTextureForKey(key);
    // addImage asks byName_ first, so a leftover shortcut under this name would hide the new
    // texture.
    byName_.erase(key);
    t->retain();
    textures_[key] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& pathOrKey) const {
    if (auto it = textures_.find(pathOrKey); it != textures_.end()) return it->second;
    if (auto it = byName_.find(pathOrKey); it != byName_.end()) return it->second;
    if (auto it = textures_.find(keyFor(pathOrKey)); it != textures_.end()) return it->second;
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second == texture) {
            // Names go before the release, which may destroy the texture and leave them dangling.
            forgetNamesOf(texture);
            texture->release();
            textures_.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& pathOrKey) {
    auto it = textures_.find(pathOrKey);
    if (it == textures_.end()) it = textures_.find(keyFor(pathOrKey));
    if (it == textures_.end()) return;
    forgetNamesOf(it->second);
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    // The maps are emptied before the first release, so code run by a texture's destruction finds
    // an empty cache, not half-released entries.
    auto all = std::move(textures_);
    textures_.clear();
    byName_.clear();
    for (auto& [key, t] : all) t->release();
}

}  // namespace eng
