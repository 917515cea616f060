/*
 * Opens fonts from bytes held in memory and shares them, their glyph atlases and a few whole
 * rendered texts between labels. A font request goes through the open fonts, then the file bytes,
 * then the fallback font, and the outcome is stored even when it is a failure. Atlases and
 * rendered texts are keyed by the font pointer getFont returned, so names that end at the same
 * fallback font share them. Those pointers are invalid after clear().
 */
#include "render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "core/Log.h"
#include "render/GlyphAtlas.h"
#include "render/Texture2D.h"
#include "services/FileUtils.h"

namespace eng {
namespace {

// Looks only at what follows the last dot, ignoring case: "Title.TTF" passes, while "Arial" and
// "a.ttf.bak" do not.
bool isFontFileName(const std::string& name) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    // The unsigned char parameter matters: tolower is undefined for negative char values, which
    // non-ASCII names can contain.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

// A failed start is not remembered, so the next call tries again and logs again.
bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        ENG_LOGE("text rendering unavailable: %s", TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

FontCache* FontCache::getInstance() {
    static FontCache instance;
    return &instance;
}

FontCache::~FontCache() { clear(); }

GlyphAtlas* FontCache::getGlyphAtlas(const std::string& fontFile, int pointSize) {
    TTF_Font* font = getFont(fontFile, pointSize);
    if (font == nullptr) return nullptr;
    auto it = atlases_.find(font);
    if (it == atlases_.end()) it = atlases_.emplace(font, std::make_unique<GlyphAtlas>(font)).first;
    return it->second.get();
}

// A linear scan, short because at most kRenderedTexts entries exist. The font pointer already
// stands for file and size. A hit gets a new use number, which protects it from eviction.
Texture2D* FontCache::findRenderedText(TTF_Font* font, int wrap, int align, const std::string& text) {
    for (RenderedText& r : rendered_) {
        if (r.font == font && r.wrap == wrap && r.align == align && r.text == text) {
            r.lastUse = ++renderedUses_;
            return r.texture;
        }
    }
    return nullptr;
}

void FontCache::keepRenderedText(TTF_Font* font, int wrap, int align, const std::string& text, Texture2D* texture) {
    // The lookup prevents duplicates and also marks an existing entry as just used.
    if (font == nullptr || texture == nullptr || findRenderedText(font, wrap, align, text) != nullptr) return;
    // Evicting before adding keeps the list within its limit: with 16 kept, the entry with the
    // smallest lastUse goes first.
    if (rendered_.size() >= kRenderedTexts) {
        auto oldest = std::min_element(rendered_.begin(), rendered_.end(),
                                       [](const RenderedText& a, const RenderedText& b) { return a.lastUse < b.lastUse; });
        oldest->texture->release();
        rendered_.erase(oldest);
    }
    texture->retain();
    rendered_.push_back(RenderedText{font, wrap, align, text, texture, ++renderedUses_});
}

void FontCache::clear() {
    for (RenderedText& r : rendered_) r.texture->release();
    rendered_.clear();
    atlases_.clear();  // before the fonts they rasterise from
    // TTF may already be shut down at process exit; closing then would touch freed state.
    if (TTF_WasInit())
        for (auto& [file, sizes] : fonts_)
            for (auto& [points, e] : sizes)
                if (e.font && e.bytes) TTF_CloseFont(e.font);  // entries without bytes borrow the fallback
    fonts_.clear();
    files_.clear();
}

std::shared_ptr<std::vector<unsigned char>> FontCache::bytesFor(const std::string& fontFile) {
    auto it = files_.find(fontFile);
    if (it != files_.end()) return it->second;
    std::shared_ptr<std::vector<unsigned char>> bytes;
    if (fontFile == kFallbackFont) {
        // The fallback lives outside the search paths and is never scrambled: read it plainly.
        std::ifstream in(fontFile, std::ios::binary);
        if (in) bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                                     std::istreambuf_iterator<char>());
    } else if (isFontFileName(fontFile) && !FileUtils::getInstance()->fullPathForFilename(fontFile).empty()) {
        auto data = FileUtils::getInstance()->getDataFromFile(fontFile);
        if (!data.empty()) bytes = std::make_shared<std::vector<unsigned char>>(std::move(data));
    }
    // Turns an empty file into null, so callers need to test only the pointer.
    if (bytes && bytes->empty()) bytes.reset();
    // Null is stored too, so an unusable file is not read again until clear().
    files_[fontFile] = bytes;
    return bytes;
}

TTF_Font* FontCache::open(const std::shared_ptr<std::vector<unsigned char>>& bytes, int pointSize) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) return nullptr;
    return TTF_OpenFontRW(rw, 1, pointSize);  // closes rw; the bytes stay alive in the entry
}

TTF_Font* FontCache::getFont(const std::string& fontFile, int pointSize) {
    if (!ensureTtf()) return nullptr;
    // The clamped size is also the key: 0 becomes 1, and 1200 shares the entry of 1000.
    pointSize = std::clamp(pointSize, 1, 1000);
    // Looked up without building a key: a label re-rendered mid-play must not allocate.
    if (auto file = fonts_.find(fontFile); file != fonts_.end())
        if (auto it = file->second.find(pointSize); it != file->second.end()) return it->second.font;

    Entry entry;
    // Must be read before bytesFor, which adds the name to files_; it limits the messages below to
    // the first size requested.
    const bool known = files_.count(fontFile) > 0;
    if (auto bytes = bytesFor(fontFile)) {
        entry.font = open(bytes, pointSize);
        if (entry.font) entry.bytes = bytes;
    }
    if (!entry.font && fontFile != kFallbackFont) {
        if (!known) {
            if (isFontFileName(fontFile))
                ENG_LOGW("font %s cannot be loaded; using %s", fontFile.c_str(), kFallbackFont);
            else if (!fontFile.empty())
                ENG_LOGI("system font %s is drawn with %s", fontFile.c_str(), kFallbackFont);
        }
        // Recurses once at most, because the fallback name fails the condition above.
        TTF_Font* fallback = getFont(kFallbackFont, pointSize);
        fonts_[fontFile][pointSize] = Entry{nullptr, fallback};  // borrowed: closed through the fallback's own entry
        return fallback;
    }
    if (!entry.font) ENG_LOGE("fallback font %s cannot be loaded: labels stay empty", kFallbackFont);
    // A failed fallback is stored as a null font, so later calls return null without another
    // attempt or log line.
    fonts_[fontFile][pointSize] = entry;
    return entry.font;
}

}  // namespace eng
