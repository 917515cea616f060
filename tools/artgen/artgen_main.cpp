// The asset generator: draws every picture of the picture book, the per-language sprite
// sheets, the particle definitions and the armature files, and a contact sheet for review.
//
//   trevalon_artgen --book B.json --particles P.json --armatures A.json --out DIR
//                   [--contact FILE.png] [--stamp FILE]
//   trevalon_artgen --book B.json --icons DIR [--stamp FILE]
//                   only the desktop icons, as DIR/<N>x<N>/apps/<name>.png (the hicolor layout)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ArtBook.h"
#include "PlistWriter.h"
#include "SheetPacker.h"
#include "TextPainter.h"

namespace fs = std::filesystem;
using artgen::Canvas;

namespace {

// Picks the encoder by extension alone, case-sensitively: ".jpg" gives a JPEG, anything else is
// written as PNG data. Missing parent folders are made first. Both writer failures and a failed
// surface come back as false, which main() counts as a failure.
bool savePicture(const Canvas& c, const fs::path& path) {
    std::error_code ec;
    // The error code is there to keep this from throwing. It is not looked at, because a folder
    // that could not be made shows up as a failed write below.
    fs::create_directories(path.parent_path(), ec);
    std::vector<uint8_t> bytes = c.toBytes();
    const bool jpg = path.extension() == ".jpg";
    if (jpg) {
        // JPEG keeps no alpha: flatten onto black so soft edges do not turn into noise.
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const unsigned a = bytes[i + 3];
            // Scales each colour channel by alpha, rounding down: a channel of 200 at alpha 128
            // becomes 200 * 128 / 255 = 100. A fully transparent pixel turns black.
            for (int k = 0; k < 3; ++k) bytes[i + k] = uint8_t(bytes[i + k] * a / 255);
            bytes[i + 3] = 255;
        }
    }
    // The surface borrows the pixels instead of copying them, so bytes must outlive it. On a
    // little-endian machine ABGR8888 lies in memory as R, G, B, A, the same order the flattening
    // loop relies on when it takes alpha from the fourth byte.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.width(), c.height(), 32, c.width() * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    const int rc = jpg ? IMG_SaveJPG(s, path.string().c_str(), 90) : IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.string().c_str(), IMG_GetError());
    return rc == 0;
}

bool writeText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// On success doc holds a JSON object, so callers may use HasMember() on it without checking the
// root type again.
bool readJson(const std::string& path, rapidjson::Document& doc) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "artgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Comments and trailing commas are accepted on top of strict JSON, so the input files can be
    // annotated by hand.
    doc.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(ss.str().c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        std::fprintf(stderr, "artgen: %s is not a JSON object (byte %zu)\n", path.c_str(), doc.GetErrorOffset());
        return false;
    }
    return true;
}

// Gives the nested brace form that plist frame entries use, such as "{{2,0},{64,48}}" for a 64 x
// 48 picture at (2, 0).
std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) + "}}";
}

// One sheet texture plus its frame list for one language.
bool writeSheet(artgen::ArtBook& book, const artgen::SheetDesc& desc, const std::string& lang, const fs::path& out) {
    // The name may carry a language placeholder: "ui_{lang}" with "de" gives "ui_de". Only the
    // first placeholder is replaced, and a name without one yields the same two output files for
    // every language.
    std::string base = desc.name;
    const size_t at = base.find("{lang}");
    if (at != std::string::npos) base.replace(at, 6, lang);
    std::vector<artgen::PackedFrame> frames;
    // The pictures are held until the sheet exists, because pack() needs every size before any
    // position is known. pics[i] belongs to frames[i], so the order of the two vectors must stay
    // matched up to the blit loop.
    std::vector<std::unique_ptr<Canvas>> pics;
    for (const auto& name : desc.frames) {
        auto c = book.render(name, lang);
        if (!c) return false;
        frames.push_back({name, c->width(), c->height(), 0, 0});
        pics.push_back(std::move(c));
    }
    // Only the starting width: pack() takes it by reference and widens it for a frame that is
    // broader. The canvas and the "size" entry must therefore use the value left after the call.
    int width = 1024;
    const int height = artgen::SheetPacker::pack(frames, width, 2);
    Canvas sheet(width, height);
    rapidjson::Document plist;
    plist.SetObject();
    auto& a = plist.GetAllocator();
    rapidjson::Value fr(rapidjson::kObjectType);
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& f = frames[i];
        sheet.blitCanvas(*pics[i], f.x, f.y, 1.f);
        rapidjson::Value d(rapidjson::kObjectType);
        // Passing the allocator makes rapidjson copy the text. Without it the value would point
        // into a temporary string that is gone at the end of this statement. The literals below
        // need no copy.
        d.AddMember("frame", rapidjson::Value(rectText(f.x, f.y, f.w, f.h).c_str(), a), a);
        d.AddMember("offset", "{0,0}", a);
        d.AddMember("rotated", false, a);
        d.AddMember("sourceColorRect", rapidjson::Value(rectText(0, 0, f.w, f.h).c_str(), a), a);
        // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "{" + to_string().
        std::string size = "{";
        size += std::to_string(f.w) + "," + std::to_string(f.h) + "}";
        d.AddMember("sourceSize", rapidjson::Value(size.c_str(), a), a);
        // AddMember moves d into fr and does not look for an existing key, so a picture listed
        // twice in the sheet gets two entries.
        fr.AddMember(rapidjson::Value(f.name.c_str(), a), d, a);
    }
    rapidjson::Value meta(rapidjson::kObjectType);
    // A sheet name may contain folders, but the plist lies next to its texture, so only the file
    // name goes in.
    const std::string tex = fs::path(base + ".png").filename().string();
    meta.AddMember("format", 2, a);
    meta.AddMember("realTextureFileName", rapidjson::Value(tex.c_str(), a), a);
    std::string size = "{";  // see sourceSize above
    size += std::to_string(width) + "," + std::to_string(height) + "}";
    meta.AddMember("size", rapidjson::Value(size.c_str(), a), a);
    meta.AddMember("textureFileName", rapidjson::Value(tex.c_str(), a), a);
    plist.AddMember("frames", fr, a);
    plist.AddMember("metadata", meta, a);
    // The plist is written only after the texture was saved, so a failed picture leaves no new
    // frame list behind.
    return savePicture(sheet, out / (base + ".png")) && writeText(out / (base + ".plist"), artgen::PlistWriter::toXml(plist));
}

// The keys every particle definition must carry (gravity-mode emitters).
const char* const kParticleKeys[] = {
    "maxParticles", "duration", "emissionRate", "particleLifespan", "particleLifespanVariance", "speed",
    "speedVariance", "angle", "angleVariance", "gravityx", "gravityy", "radialAcceleration",
    "tangentialAcceleration", "startParticleSize", "finishParticleSize", "rotationStart", "rotationEnd",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
    "finishColorGreen", "finishColorBlue", "finishColorAlpha", "sourcePositionVariancex",
    "sourcePositionVariancey", "blendFuncSource", "blendFuncDestination", "textureFileName", "emitterType"};

bool writeParticles(const std::string& path, const std::set<std::string>& pictures, const fs::path& out) {
    rapidjson::Document doc;
    if (!readJson(path, doc)) return false;
    // Points into doc and stays valid only as long as doc does. The section is optional.
    const rapidjson::Value* defaults = doc.HasMember("defaults") ? &doc["defaults"] : nullptr;
    if (!doc.HasMember("particles") || !doc["particles"].IsArray()) return false;
    for (const auto& p : doc["particles"].GetArray()) {
        if (!p.IsObject() || !p.HasMember("name") || !p["name"].IsString()) return false;
        const std::string name = p["name"].GetString();
        rapidjson::Document d;
        // Each definition is merged in its own document: first the defaults that the particle does
        // not set itself, then its own members. The merged values are deep copies because doc and
        // d have separate allocators. "name" is the output path and stays out of the plist; one in
        // the defaults is dropped too, since each particle has its own.
        d.SetObject();
        auto& a = d.GetAllocator();
        if (defaults && defaults->IsObject())
            for (auto it = defaults->MemberBegin(); it != defaults->MemberEnd(); ++it)
                if (!p.HasMember(it->name)) d.AddMember(rapidjson::Value(it->name, a), rapidjson::Value(it->value, a), a);
        for (auto it = p.MemberBegin(); it != p.MemberEnd(); ++it)
            if (std::string(it->name.GetString()) != "name")
                d.AddMember(rapidjson::Value(it->name, a), rapidjson::Value(it->value, a), a);
        // Runs after the merge, so a key may come from either the defaults or the particle. The
        // first missing key ends the whole run, while plists of earlier particles stay on disk.
        for (const char* k : kParticleKeys)
            if (!d.HasMember(k)) {
                std::fprintf(stderr, "artgen: particle %s lacks %s\n", name.c_str(), k);
                return false;
            }
        // The texture is named relative to the plist's folder.
        const std::string tex = (fs::path(name).parent_path() / d["textureFileName"].GetString()).lexically_normal().string();
        // The set holds book names relative to the output folder, hence the normalising:
        // "fx/star.plist" with texture "../img/dot.png" becomes "img/dot.png".
        if (!pictures.count(tex)) {
            std::fprintf(stderr, "artgen: particle %s uses %s, which the book does not draw\n", name.c_str(), tex.c_str());
            return false;
        }
        if (!writeText(out / name, artgen::PlistWriter::toXml(d))) return false;
    }
    return true;
}

// Every bone picture must be one the book draws, or the armature shows holes.
bool bonesDrawn(const rapidjson::Value& content, const std::set<std::string>& pictures, const std::string& file) {
    // Content may hold one "armature", a list of "armatures", or both. The pointers refer into
    // content, which must be a JSON object for the lookups to work.
    std::vector<const rapidjson::Value*> arms;
    if (content.HasMember("armature")) arms.push_back(&content["armature"]);
    if (content.HasMember("armatures") && content["armatures"].IsArray())
        for (const auto& a : content["armatures"].GetArray()) arms.push_back(&a);
    for (const auto* a : arms) {
        // Armatures without a bone list, and bones without a picture name, have nothing to look up
        // and pass.
        if (!a->IsObject() || !a->HasMember("bones") || !(*a)["bones"].IsArray()) continue;
        for (const auto& b : (*a)["bones"].GetArray())
            if (b.IsObject() && b.HasMember("picture") && b["picture"].IsString() && !pictures.count(b["picture"].GetString())) {
                std::fprintf(stderr, "artgen: %s uses %s, which the book does not draw\n", file.c_str(), b["picture"].GetString());
                return false;
            }
    }
    return true;
}

bool writeArmatures(const std::string& path, const std::set<std::string>& pictures, const fs::path& out) {
    rapidjson::Document doc;
    if (!readJson(path, doc)) return false;
    if (!doc.HasMember("armatures") || !doc["armatures"].IsArray()) return false;
    for (const auto& arm : doc["armatures"].GetArray()) {
        if (!arm.IsObject() || !arm.HasMember("file") || !arm["file"].IsString() || !arm.HasMember("content")) return false;
        if (!bonesDrawn(arm["content"], pictures, arm["file"].GetString())) return false;
        // Only "content" is written out again; "file" just names the target. Since the text is
        // rebuilt from parsed values, comments and trailing commas in the source do not reach the
        // output.
        rapidjson::StringBuffer sb;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
        w.SetIndent(' ', 1);
        arm["content"].Accept(w);
        if (!writeText(out / arm["file"].GetString(), std::string(sb.GetString()) + "\n")) return false;
    }
    return true;
}

bool writeContactSheet(artgen::ArtBook& book, const std::vector<std::string>& names, const fs::path& file,
                       const std::string& font) {
    const int cols = 10, cell = 150, label = 26;
    // Rounds up so that a partly filled last row gets its space: 23 names give (23 + 9) / 10 = 3
    // rows.
    const int rows = int((names.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * (cell + label));
    artgen::TextPainter painter;
    // A mid-grey check so that both dark and light pictures stay readable.
    for (int r = 0; r < rows * 2 * (cell + label) / cell + 2; ++r)
        for (int k = 0; k < cols * 2; ++k) {
            // The squares are half a cell, 75 pixels, wide. Three rows are 528 pixels high; the
            // loop bound gives 1056 / 150 + 2 = 9 squares, or 675 pixels, so integer division
            // leaves no bare strip at the bottom.
            const float v = ((r + k) % 2) ? 0.30f : 0.36f;
            artgen::Paint p;
            p.kind = artgen::Paint::Kind::Solid;
            p.c0 = {v, v, v + 0.04f, 1};
            float box[4] = {float(k * cell / 2), float(r * cell / 2), float((k + 1) * cell / 2), float((r + 1) * cell / 2)};
            // Distance to the square's edge, negative inside: in the square from 0 to 75, the
            // point (10, 40) gives -10, its nearest edge being the left one.
            sheet.drawShape([&](float x, float y) {
                return std::max(std::max(box[0] - x, x - box[2]), std::max(box[1] - y, y - box[3]));
            }, box, p, artgen::Paint{}, 0, 0, 0, 1);
        }
    for (size_t i = 0; i < names.size(); ++i) {
        auto c = book.render(names[i], "");
        if (!c) return false;
        // Fits the longer side into 142 pixels, leaving a margin of 4, and never enlarges: a 284 x
        // 100 picture gets 0.5, a 64 x 64 one stays at 1.
        const float s = std::min(1.f, float(cell - 8) / float(std::max(c->width(), c->height())));
        const int cx = int(i % cols) * cell, cy = int(i / cols) * (cell + label);
        sheet.blitCanvas(*c, cx + (cell - int(c->width() * s)) / 2, cy + (cell - int(c->height() * s)) / 2, s);
        artgen::TextStyle st;
        st.fontPath = font;
        st.size = 11;
        st.maxWidth = cell - 4;
        // Puts the top of the label at the given y; the default anchorX of 0.5 centres it under
        // the picture.
        st.anchorY = 0;
        // The result is not used, so a font that cannot be opened costs the labels but does not
        // fail the sheet.
        painter.draw(sheet, names[i], cx + cell / 2.f, cy + cell + 4.f, st);
    }
    return savePicture(sheet, file);
}

// Each icon is drawn once at its own size and scaled down (box filter) to every listed size, so
// all sizes show the same picture.
bool writeIcons(artgen::ArtBook& book, const fs::path& out) {
    const auto icons = book.icons();
    if (icons.empty()) {
        std::fprintf(stderr, "artgen: the book has no icons\n");
        return false;
    }
    for (const auto& icon : icons) {
        auto big = book.render(icon.name, "");
        if (!big) return false;
        if (icon.sizes.empty()) {
            std::fprintf(stderr, "artgen: icon %s lists no sizes\n", icon.name.c_str());
            return false;
        }
        for (const int size : icon.sizes) {
            // One factor scales both axes, so a picture that is not square would not fit the
            // square target, and a size above the drawn one would mean enlarging.
            if (size > big->width() || big->width() != big->height()) {
                std::fprintf(stderr, "artgen: icon %s must be square and drawn at %d or more\n", icon.name.c_str(), size);
                return false;
            }
            Canvas small(size, size);
            // A 256-pixel drawing at size 48 is scaled by 0.1875. Every size starts from the full
            // drawing, so blur does not build up from one size to the next.
            small.blitCanvas(*big, 0, 0, float(size) / float(big->width()));
            const std::string dir = std::to_string(size) + "x" + std::to_string(size);
            if (!savePicture(small, out / dir / "apps" / (icon.name + ".png"))) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string bookPath, particles, armatures, out, contact, stamp, icons, labelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Options come as name and value pairs. Unknown names are skipped together with their value,
    // and a last option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--book") bookPath = v;
        else if (k == "--particles") particles = v;
        else if (k == "--armatures") armatures = v;
        else if (k == "--out") out = v;
        else if (k == "--contact") contact = v;
        else if (k == "--stamp") stamp = v;
        else if (k == "--label-font") labelFont = v;
        else if (k == "--icons") icons = v;
    }
    if (bookPath.empty() || (out.empty() && icons.empty())) {
        std::fprintf(stderr, "usage: %s --book B.json --out DIR [--particles P.json] [--armatures A.json] [--contact F.png] [--stamp F]\n"
                             "       %s --book B.json --icons DIR [--stamp F]\n", argv[0], argv[0]);
        // Exit codes: 2 for a wrong command line, 1 for a failed run, 0 for success.
        return 2;
    }
    artgen::ArtBook book;
    if (!book.load(bookPath)) {
        std::fprintf(stderr, "artgen: %s\n", book.error().c_str());
        return 1;
    }
    // Icon mode ends here, so the picture, sheet, particle, armature and contact options have no
    // effect when it is given.
    if (!icons.empty()) {
        if (!writeIcons(book, icons)) return 1;
        if (!stamp.empty()) writeText(stamp, std::to_string(book.icons().size()) + " icons\n");
        return 0;
    }
    const auto names = book.pictureNames();
    std::set<std::string> sheetOnly;
    // Failures are counted instead of ending the run, so one run can report problems from several
    // steps.
    int failures = 0;
    for (const auto& name : names) {
        auto c = book.render(name, "");
        // The book's picture name doubles as the relative output path, and its extension selects
        // the format.
        if (!c || !savePicture(*c, fs::path(out) / name)) ++failures;
    }
    for (const auto& sheet : book.sheets())
        for (const auto& lang : sheet.langs)
            if (!writeSheet(book, sheet, lang, out)) ++failures;
    // Holds every name the book lists, including pictures that failed above, so one failed drawing
    // is not reported again by the particle and armature checks.
    const std::set<std::string> all(names.begin(), names.end());
    if (!particles.empty() && !writeParticles(particles, all, out)) ++failures;
    if (!armatures.empty() && !writeArmatures(armatures, all, out)) ++failures;
    if (!contact.empty() && !writeContactSheet(book, names, contact, labelFont)) ++failures;
    if (failures) {
        std::fprintf(stderr, "artgen: %d failures\n", failures);
        return 1;
    }
    // Reached only without failures, so a failed run does not renew the stamp.
    if (!stamp.empty()) writeText(stamp, std::to_string(names.size()) + " pictures\n");
    std::printf("artgen: %zu pictures written to %s\n", names.size(), out.c_str());
    return 0;
}
