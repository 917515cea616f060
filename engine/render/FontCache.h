#pragma once
// Open TrueType fonts, shared by every label.
//
// Font files are read whole through FileUtils (so the decode hook applies) and kept in memory for
// as long as the font is open. A missing or unreadable font falls back to the system font below,
// with one log line per font name.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <cstdint>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class GlyphAtlas;
class Texture2D;

class FontCache {
public:
    /// The font used when a label's font cannot be loaded.
    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    /// The one instance, created on first use.
    static FontCache* getInstance();

    /// The font `fontFile` at `pointSize` (points = pixels of the rendered text). A name that is not
    /// a .ttf/.otf/.ttc file (a system font name such as "Arial") or a font that cannot be loaded
    /// gives the fallback font. The cache owns the font; null only when even the fallback fails.
    TTF_Font* getFont(const std::string& fontFile, int pointSize);

    /// The glyph atlas of getFont(fontFile, pointSize), made on first use and owned by the cache
    /// (a font drawn with the fallback shares the fallback's atlas). Null when there is no font.
    GlyphAtlas* getGlyphAtlas(const std::string& fontFile, int pointSize);

    /// A text SDL_ttf rendered whole with `font` (from getFont) at that wrap width and alignment,
    /// kept from an earlier label, or null: labels showing the same text (a banner drawn three
    /// times in three colours, a label made again) share one picture instead of rendering it
    /// again. The cache keeps a reference; the caller retains what it keeps.
    Texture2D* findRenderedText(TTF_Font* font, int wrap, int align, const std::string& text);
    /// Keeps `texture` (retained) as the rendering of that text; the least recently used of
    /// more than kRenderedTexts is dropped.
    void keepRenderedText(TTF_Font* font, int wrap, int align, const std::string& text, Texture2D* texture);
    static constexpr size_t kRenderedTexts = 16;

    /// Closes every font and drops the glyph atlases and the kept texts (labels re-open them on
    /// their next render; a label keeps the texture it draws until then).
    void clear();

    ~FontCache();

private:
    FontCache() = default;
    struct Entry {
        std::shared_ptr<std::vector<unsigned char>> bytes;
        TTF_Font* font = nullptr;
    };
    TTF_Font* open(const std::shared_ptr<std::vector<unsigned char>>& bytes, int pointSize);
    std::shared_ptr<std::vector<unsigned char>> bytesFor(const std::string& fontFile);

    std::map<std::string, std::map<int, Entry>> fonts_;  // by file, then point size
    std::map<std::string, std::shared_ptr<std::vector<unsigned char>>> files_;  // "" = unusable
    std::map<TTF_Font*, std::unique_ptr<GlyphAtlas>> atlases_;
    struct RenderedText {
        TTF_Font* font = nullptr;
        int wrap = 0, align = 0;
        std::string text;
        Texture2D* texture = nullptr;  // retained
        uint64_t lastUse = 0;
    };
    std::vector<RenderedText> rendered_;
    uint64_t renderedUses_ = 0;
};

}  // namespace eng
