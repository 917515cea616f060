#pragma once
// The picture description book: palette, fonts, templates, pictures (with families expanded),
// per-language texts and sprite sheets, read from a JSON file. Renders any picture by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Canvas.h"
#include "TextPainter.h"

namespace artgen {

struct SheetDesc {
    std::string name;                 // e.g. "language/{lang}/multilanguage" before substitution
    std::vector<std::string> langs;   // one sheet per language
    std::vector<std::string> frames;  // picture names drawn into the sheet
};

class ArtBook {
public:
    /// Reads the book; false with a message in error() when the file is unreadable or malformed.
    bool load(const std::string& path);
    const std::string& error() const { return error_; }

    /// Picture names in book order (families expanded); the icons are not among them.
    std::vector<std::string> pictureNames() const;
    /// A desktop icon of the book's "icons" list: drawn at its "size", then scaled down to each
    /// of its "sizes" (square pixel sizes, in book order).
    struct Icon {
        std::string name;
        std::vector<int> sizes;
    };
    std::vector<Icon> icons() const;
    /// Renders a picture; lang picks the texts of "@key" text layers ("" = the default language).
    /// Null (with a message on stderr) for an unknown name or a malformed layer.
    std::unique_ptr<Canvas> render(const std::string& name, const std::string& lang);
    const std::vector<SheetDesc>& sheets() const { return sheets_; }

private:
    struct Entry {
        std::string name;
        rapidjson::Document desc;  // the entry with variables substituted and the template merged
        bool icon = false;         // from the "icons" list, not a game picture
    };
    /// Adds the entries of a "pictures" or "icons" list; false on a name defined twice.
    bool addEntries(const rapidjson::Value& list, const rapidjson::Value* templates, bool icon);
    bool drawLayer(Canvas& c, const rapidjson::Value& layer, const std::string& lang, const std::string& where);
    double num(const rapidjson::Value& v, const char* key, double def, const Canvas& c, bool& ok) const;
    bool color(const rapidjson::Value& v, RGBA& out) const;
    bool paint(const rapidjson::Value& layer, const char* key, Paint& out, bool& ok) const;
    std::string text(const std::string& raw, const std::string& lang) const;
    std::string fontFor(const rapidjson::Value& layer, const std::string& lang) const;

    rapidjson::Document doc_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::map<std::string, size_t> byName_;
    std::map<std::string, std::string> palette_, fonts_, langFont_;
    std::map<std::string, std::map<std::string, std::string>> texts_;
    std::string defaultLang_ = "english";
    std::vector<SheetDesc> sheets_;
    TextPainter painter_;
    std::string error_;
};

}  // namespace artgen
