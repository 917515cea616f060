/*
 * Turns a JSON picture book into lookup maps and self-contained entries, then draws an entry on
 * request. load fills the palette, font and text maps, then hands the picture and icon lists to
 * addEntries, which settles families, arguments and templates, so render never has to look at a
 * template. render makes a canvas and passes the layers in order to drawLayer, which reads their
 * values through num, color, paint, text and fontFor and calls render again for "picture" layers.
 * Loading failures end up in error_; drawing failures go to stderr and give a null canvas.
 */
#include "ArtBook.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Expr.h"
#include "Shapes.h"

namespace artgen {

namespace {
using Vars = std::map<std::string, std::string>;

// Replaces known {name} marks in one pass from left to right. Inserted text is not scanned again,
// so a value that holds braces cannot loop. An unknown name or a brace without its partner stays
// as written: with n = 3, "gem{n}_{x}" becomes "gem3_{x}".
std::string substitute(const std::string& s, const Vars& vars) {
    if (s.find('{') == std::string::npos) return s;
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '{') {
            const size_t e = s.find('}', i);
            if (e != std::string::npos) {
                const auto it = vars.find(s.substr(i + 1, e - i - 1));
                if (it != vars.end()) {
                    out += it->second;
                    i = e + 1;
                    continue;
                }
            }
        }
        // Only this one character is copied, so a mark that starts inside an unknown one is still
        // found: with a = 1, "{{a}" becomes "{1".
        out += s[i++];
    }
    return out;
}

// Deep copy of v into out with {name} replaced in every string.
void copySubst(const rapidjson::Value& v, rapidjson::Value& out, rapidjson::Document::AllocatorType& a, const Vars& vars) {
    // The result of a substitution stays a string even when it looks like a number: "{r}" with r =
    // 40 becomes "40", which num later evaluates as an expression. The allocator must be that of
    // the document that will own out.
    if (v.IsString()) {
        const std::string s = substitute(v.GetString(), vars);
        out.SetString(s.c_str(), rapidjson::SizeType(s.size()), a);
    } else if (v.IsObject()) {
        out.SetObject();
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            rapidjson::Value k, val;
            // Member names go through the substitution too, not only the values. AddMember takes
            // over k and val, so neither may be used after it.
            copySubst(it->name, k, a, vars);
            copySubst(it->value, val, a, vars);
            out.AddMember(k, val, a);
        }
    } else if (v.IsArray()) {
        out.SetArray();
        for (const auto& e : v.GetArray()) {
            rapidjson::Value val;
            copySubst(e, val, a, vars);
            out.PushBack(val, a);
        }
    } else {
        out.CopyFrom(v, a);
    }
}

// Flattens an object into text variables. Strings and numbers are kept; booleans, nulls, arrays
// and nested objects are skipped, and a value that is no object gives an empty set.
Vars varsOf(const rapidjson::Value& obj) {
    Vars vars;
    if (!obj.IsObject()) return vars;
    for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
        if (it->value.IsString()) vars[it->name.GetString()] = it->value.GetString();
        else if (it->value.IsNumber()) {
            // The default stream format drops a needless fraction, so 3.0 becomes "3" and fits
            // into names such as "gem{n}". It keeps six significant digits.
            std::ostringstream o;
            o << it->value.GetDouble();
            vars[it->name.GetString()] = o.str();
        }
    }
    return vars;
}

// Adds to out without clearing it; a repeated key takes the later value. Entries that are not
// strings are left out without an error.
void readStringMap(const rapidjson::Value& v, std::map<std::string, std::string>& out) {
    if (!v.IsObject()) return;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it)
        if (it->value.IsString()) out[it->name.GetString()] = it->value.GetString();
}
}  // namespace

bool ArtBook::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // The book may hold comments and trailing commas, which strict JSON forbids. Parse copies the
    // strings into doc_, so text may go away when load returns.
    doc_.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(text.c_str());
    if (doc_.HasParseError() || !doc_.IsObject()) {
        // The message also covers a file that parses well but whose root is not an object; the
        // offset is then 0.
        error_ = path + ": not a JSON object (error at byte " + std::to_string(doc_.GetErrorOffset()) + ")";
        return false;
    }
    if (doc_.HasMember("palette")) readStringMap(doc_["palette"], palette_);
    if (doc_.HasMember("fonts")) readStringMap(doc_["fonts"], fonts_);
    if (doc_.HasMember("languageFonts")) readStringMap(doc_["languageFonts"], langFont_);
    if (doc_.HasMember("texts") && doc_["texts"].IsObject())
        for (auto it = doc_["texts"].MemberBegin(); it != doc_["texts"].MemberEnd(); ++it)
            readStringMap(it->value, texts_[it->name.GetString()]);
    // Points into doc_, so doc_ must not be changed or parsed again while addEntries uses it.
    // Without templates it is null, and "use" has no effect.
    const rapidjson::Value* templates = doc_.HasMember("templates") ? &doc_["templates"] : nullptr;

    if (!doc_.HasMember("pictures") || !doc_["pictures"].IsArray()) {
        error_ = path + ": no \"pictures\" array";
        return false;
    }
    if (!addEntries(doc_["pictures"], templates, false)) return false;
    // The desktop icons are drawn with the same palette and templates, but are no game pictures.
    if (doc_.HasMember("icons") && (!doc_["icons"].IsArray() || !addEntries(doc_["icons"], templates, true))) {
        // addEntries leaves its own message for a duplicate name, which is more exact than this
        // one. Only the wrong-type case arrives here with error_ empty.
        if (error_.empty()) error_ = path + ": \"icons\" must be an array";
        return false;
    }
    // Sheets come after both lists because their frames are checked against byName_, which must
    // already hold the expanded family names. A misspelt frame therefore fails the load and not a
    // later drawing.
    if (doc_.HasMember("sheets") && doc_["sheets"].IsArray()) {
        for (const auto& s : doc_["sheets"].GetArray()) {
            SheetDesc desc;
            if (s.HasMember("name") && s["name"].IsString()) desc.name = s["name"].GetString();
            if (s.HasMember("langs") && s["langs"].IsArray())
                for (const auto& l : s["langs"].GetArray())
                    if (l.IsString()) desc.langs.push_back(l.GetString());
            if (s.HasMember("frames") && s["frames"].IsArray())
                for (const auto& f : s["frames"].GetArray())
                    if (f.IsString()) desc.frames.push_back(f.GetString());
            for (const auto& f : desc.frames)
                if (!byName_.count(f)) {
                    error_ = "sheet " + desc.name + " names an unknown picture " + f;
                    return false;
                }
            sheets_.push_back(std::move(desc));
        }
    }
    return true;
}

// Makes one entry per set of variables. Precedence from weak to strong is template defaults, the
// "for" variables, then "args"; for whole members, what the item itself says beats the template.
bool ArtBook::addEntries(const rapidjson::Value& list, const rapidjson::Value* templates, bool icon) {
    for (const auto& item : list.GetArray()) {
        if (!item.IsObject()) continue;
        std::vector<Vars> expansions;
        if (item.HasMember("for") && item["for"].IsArray()) {
            for (const auto& v : item["for"].GetArray()) expansions.push_back(varsOf(v));
        } else {
            // One empty set makes an item without "for" yield exactly one picture. An empty "for"
            // array yields none.
            expansions.emplace_back();
        }
        for (const Vars& base : expansions) {
            // Arguments are resolved against base and not against each other. With "for" giving n
            // = 3, the argument "label": "gem{n}" becomes "gem3", while a mark naming another
            // argument stays as it is at this step.
            Vars vars = base;
            if (item.HasMember("args")) {
                // Template arguments may themselves use the family's variables.
                for (auto& kv : varsOf(item["args"])) vars[kv.first] = substitute(kv.second, base);
            }
            auto e = std::make_unique<Entry>();
            // The copy lives in the entry's own allocator, so the entry does not depend on doc_
            // afterwards.
            copySubst(item, e->desc, e->desc.GetAllocator(), vars);
            // A name that matches no template is no error here; the entry simply keeps the members
            // it was written with.
            if (item.HasMember("use") && templates && item["use"].IsString() &&
                templates->HasMember(item["use"].GetString())) {
                const rapidjson::Value& t = (*templates)[item["use"].GetString()];
                if (t.IsObject()) {
                    // Defaults of the template first, then the arguments of this use.
                    Vars tv = t.HasMember("defaults") ? varsOf(t["defaults"]) : Vars{};
                    for (auto& kv : vars) tv[kv.first] = kv.second;
                    // Lets a value refer to other variables. The map is changed while it is walked
                    // in key order, so a value sees the finished form of names sorting before it:
                    // a = "1", b = "{a}", c = "{b}" all end as "1". A reference to a later name
                    // gets that name's still unresolved text.
                    for (auto& kv : tv) kv.second = substitute(kv.second, tv);
                    for (auto it = t.MemberBegin(); it != t.MemberEnd(); ++it) {
                        const std::string key = it->name.GetString();
                        // The entry's own member wins as a whole: an item with its own "layers"
                        // gets none of the template's. "defaults" only feeds the variables and is
                        // not part of the picture.
                        if (key == "defaults" || e->desc.HasMember(key.c_str())) continue;
                        rapidjson::Value k(key.c_str(), e->desc.GetAllocator()), val;
                        copySubst(it->value, val, e->desc.GetAllocator(), tv);
                        e->desc.AddMember(k, val, e->desc.GetAllocator());
                    }
                    if (e->desc.HasMember("layers") && t.HasMember("layers") && item.HasMember("extra")) {
                        // "extra" layers go on top of the template's layers.
                        rapidjson::Value extra;
                        // Copied afresh from the item with tv, so that extra layers can use the
                        // template's defaults as well. The "extra" already in desc was substituted
                        // without them.
                        copySubst(item["extra"], extra, e->desc.GetAllocator(), tv);
                        if (extra.IsArray())
                            for (auto& l : extra.GetArray()) {
                                rapidjson::Value cp;
                                cp.CopyFrom(l, e->desc.GetAllocator());
                                e->desc["layers"].PushBack(cp, e->desc.GetAllocator());
                            }
                    }
                }
            }
            // Checked after the merge, since the name may come from the template. An entry that
            // still has no string name is skipped silently.
            if (!e->desc.HasMember("name") || !e->desc["name"].IsString()) continue;
            e->name = e->desc["name"].GetString();
            // Pictures and icons share byName_, so a name must be unique across both lists. A
            // family whose "name" does not use its variables fails here at its second member.
            if (byName_.count(e->name)) {
                error_ = "picture defined twice: " + e->name;
                return false;
            }
            e->icon = icon;
            // The size before push_back is the index the entry is about to get. This line must
            // stay ahead of the move, which empties e.
            byName_[e->name] = entries_.size();
            entries_.push_back(std::move(e));
        }
    }
    return true;
}

std::vector<std::string> ArtBook::pictureNames() const {
    std::vector<std::string> names;
    for (const auto& e : entries_)
        if (!e->icon) names.push_back(e->name);
    return names;
}

std::vector<ArtBook::Icon> ArtBook::icons() const {
    std::vector<Icon> out;
    for (const auto& e : entries_) {
        if (!e->icon) continue;
        Icon icon{e->name, {}};
        // Sizes that are not positive integers are dropped. The icon is still listed if none
        // remain, so a caller has to cope with an empty list.
        if (e->desc.HasMember("sizes") && e->desc["sizes"].IsArray())
            for (const auto& v : e->desc["sizes"].GetArray())
                if (v.IsInt() && v.GetInt() > 0) icon.sizes.push_back(v.GetInt());
        out.push_back(std::move(icon));
    }
    return out;
}

// Reads a number given directly or as an expression over the canvas size: on a canvas 200 wide,
// "w/2 - 10" gives 90. ok is only ever set to false, so one flag, started as true by the caller,
// can gather the failures of many reads. A missing key is no failure and gives def.
double ArtBook::num(const rapidjson::Value& v, const char* key, double def, const Canvas& c, bool& ok) const {
    if (!v.HasMember(key)) return def;
    const auto& x = v[key];
    if (x.IsNumber()) return x.GetDouble();
    if (x.IsString()) {
        bool good = false;
        const double r = Expr::eval(x.GetString(), {{"w", c.width()}, {"h", c.height()}}, good);
        if (!good) {
            std::fprintf(stderr, "artgen: bad number \"%s\" for %s\n", x.GetString(), key);
            ok = false;
        }
        return r;
    }
    ok = false;
    return def;
}

bool ArtBook::color(const rapidjson::Value& v, RGBA& out) const {
    if (!v.IsString()) return false;
    std::string s = v.GetString();
    float alpha = 1.f;
    // "@name" takes a palette colour; "@name/0.5" also scales its alpha.
    if (!s.empty() && s[0] == '@') {
        // The slash is understood only after "@". The palette value is not looked up again, so it
        // has to be a plain colour that parseColor accepts.
        const size_t slash = s.find('/');
        if (slash != std::string::npos) {
            alpha = std::strtof(s.c_str() + slash + 1, nullptr);
            s = s.substr(0, slash);
        }
        const auto it = palette_.find(s.substr(1));
        if (it == palette_.end()) return false;
        s = it->second;
    }
    if (!parseColor(s, out)) return false;
    // Multiplies instead of replacing: a palette colour with alpha 0.8 taken as "@name/0.5" ends
    // at 0.4. RGBA is not premultiplied, so r, g and b stay untouched.
    out.a *= alpha;
    return true;
}

// Failure is told by ok, not by the result: a missing key returns false but leaves ok alone and
// out at Kind::None, while a bad solid colour returns true with ok false. Callers must look at ok.
bool ArtBook::paint(const rapidjson::Value& layer, const char* key, Paint& out, bool& ok) const {
    out = Paint{};
    if (!layer.HasMember(key)) return false;
    const auto& p = layer[key];
    if (p.IsString()) {
        out.kind = Paint::Kind::Solid;
        if (!color(p, out.c0)) { ok = false; std::fprintf(stderr, "artgen: bad colour %s\n", p.GetString()); }
        return true;
    }
    if (p.IsObject()) {
        // If both gradient kinds are present, "radial" wins. Either one needs exactly two colours,
        // from c0 to c1.
        const bool radial = p.HasMember("radial");
        const char* k = radial ? "radial" : "linear";
        if (!p.HasMember(k) || !p[k].IsArray() || p[k].Size() != 2) { ok = false; return false; }
        out.kind = radial ? Paint::Kind::Radial : Paint::Kind::Linear;
        if (!color(p[k][0], out.c0) || !color(p[k][1], out.c1)) { ok = false; return false; }
        if (p.HasMember("angle") && p["angle"].IsNumber()) out.angleDeg = float(p["angle"].GetDouble());
        return true;
    }
    ok = false;
    return false;
}

// Looks up "@key" in the asked language, then in the default one, and finally answers the key
// without its "@", so a missing translation shows up in the picture instead of stopping it. Other
// text, and a lone "@", is returned unchanged.
std::string ArtBook::text(const std::string& raw, const std::string& lang) const {
    if (raw.size() < 2 || raw[0] != '@') return raw;
    const std::string key = raw.substr(1);
    for (const std::string& l : {lang.empty() ? defaultLang_ : lang, defaultLang_}) {
        const auto t = texts_.find(l);
        if (t == texts_.end()) continue;
        const auto it = t->second.find(key);
        if (it != t->second.end()) return it->second;
    }
    return key;
}

std::string ArtBook::fontFor(const rapidjson::Value& layer, const std::string& lang) const {
    std::string f = layer.HasMember("font") && layer["font"].IsString() ? layer["font"].GetString() : "sans";
    // Localised text takes the language's font (CJK scripts need another face).
    if (layer.HasMember("text") && layer["text"].IsString() && layer["text"].GetString()[0] == '@') {
        const auto it = langFont_.find(lang.empty() ? defaultLang_ : lang);
        if (it != langFont_.end()) f = it->second;
    }
    // A name not in the font map is passed on as it is, and drawLayer uses the result as the font
    // path. A layer or language can thus give a path directly.
    const auto it = fonts_.find(f);
    return it != fonts_.end() ? it->second : f;
}

// Draws one layer, or reports why not. Value errors collect in ok, so one run can print several
// bad values before the layer is refused.
bool ArtBook::drawLayer(Canvas& c, const rapidjson::Value& L, const std::string& lang, const std::string& where) {
    if (!L.IsObject() || !L.HasMember("shape") || !L["shape"].IsString()) {
        std::fprintf(stderr, "artgen: %s: layer without \"shape\"\n", where.c_str());
        return false;
    }
    const std::string shape = L["shape"].GetString();
    bool ok = true;
    auto N = [&](const char* k, double d) { return float(num(L, k, d, c, ok)); };
    // Flat list of coordinates, where numbers and expressions may be mixed. A missing key gives an
    // empty list, and entries of other types are skipped.
    auto points = [&](const char* k) {
        std::vector<float> pts;
        if (L.HasMember(k) && L[k].IsArray())
            for (const auto& p : L[k].GetArray()) {
                if (p.IsNumber()) pts.push_back(float(p.GetDouble()));
                else if (p.IsString()) {
                    bool good = false;
                    pts.push_back(float(Expr::eval(p.GetString(), {{"w", c.width()}, {"h", c.height()}}, good)));
                    ok = ok && good;
                }
            }
        return pts;
    };
    Paint fill, stroke;
    // The results can be ignored because ok carries the errors. These are read for all kinds of
    // layer, so a malformed "fill" also fails a text layer.
    paint(L, "fill", fill, ok);
    paint(L, "stroke", stroke, ok);
    const float sw = N("sw", 0), soft = N("soft", 0), glow = N("glow", 0), opacity = N("opacity", 1);

    if (shape == "text" || shape == "chars") {
        RGBA col{1, 1, 1, 1};
        if (L.HasMember("color") && !color(L["color"], col)) ok = false;
        TextStyle st;
        st.fontPath = fontFor(L, lang);
        st.size = N("size", 32);
        st.color = col;
        st.color.a *= opacity;
        st.outline = N("outline", 0);
        if (L.HasMember("outlineColor") && !color(L["outlineColor"], st.outlineColor)) ok = false;
        st.anchorX = N("ax", 0.5f);
        st.anchorY = N("ay", 0.5f);
        st.maxWidth = N("maxw", 0);
        const std::string t = L.HasMember("text") && L["text"].IsString() ? text(L["text"].GetString(), lang) : "";
        if (shape == "chars") {
            // One glyph per equal cell across the canvas (digit strips).
            const auto u32 = t;  // ASCII glyph strings only
            // Ten digits on a canvas 320 wide give cells of 32, with centres at 16, 48 and so on
            // up to 304. The minimum of 1 avoids dividing by zero for an empty string.
            const float cell = float(c.width()) / std::max<size_t>(1, u32.size());
            for (size_t i = 0; i < u32.size(); ++i)
                painter_.draw(c, std::string(1, u32[i]), cell * (i + 0.5f), N("y", c.height() * 0.5f), st);
        } else if (!t.empty()) {
            bool clipped = false;
            if (!painter_.draw(c, t, N("x", c.width() * 0.5f), N("y", c.height() * 0.5f), st, &clipped)) ok = false;
            // A word cut by the picture's edge reads wrong to the player; move or shrink it.
            if (clipped) {
                std::fprintf(stderr, "artgen: %s: text \"%s\" runs past the picture's edge\n", where.c_str(), t.c_str());
                ok = false;
            }
        }
        // Text may already be on the canvas when the layer fails. That does no harm, because
        // render then throws the whole canvas away.
        if (!ok) std::fprintf(stderr, "artgen: %s: bad text layer\n", where.c_str());
        return ok;
    }
    if (shape == "sparkles") {
        // Scattered dots from a fixed seed: a star field that is the same on every run.
        uint32_t seed = uint32_t(N("seed", 1));
        auto rnd = [&]() {
            // Unsigned arithmetic wraps modulo 2^32 on all platforms, which the repeatable
            // sequence relies on. The upper 24 bits fit a float exactly, so the result is at least
            // 0 and always below 1.
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        const int count = int(N("count", 50));
        const float x0 = N("x", 0), y0 = N("y", 0), w = N("w", float(c.width())), h = N("h", float(c.height()));
        const float rmin = N("rmin", 1), rmax = N("rmax", 2.5f);
        for (int i = 0; i < count; ++i) {
            // The order of the draws is part of the picture: x, y, radius, then alpha. Adding,
            // removing or swapping one moves the dots that follow. With rmin 1 and rmax 2.5, a
            // draw of 0.5 gives a radius of 1.75.
            const float px = x0 + rnd() * w, py = y0 + rnd() * h, r = rmin + rnd() * (rmax - rmin);
            const float a = 0.35f + 0.65f * rnd();
            Shape s = Shapes::circle(px, py, r);
            c.drawShape(s.sdf, s.box, fill, Paint{}, 0, r * 0.8f, r * N("twinkle", 0), opacity * a);
        }
        if (!ok) std::fprintf(stderr, "artgen: %s: bad sparkles layer\n", where.c_str());
        return ok;
    }
    if (shape == "picture") {
        const std::string ref = L.HasMember("ref") && L["ref"].IsString() ? L["ref"].GetString() : "";
        // The other picture is rendered at its own full size, and "w" and "h" inside it mean its
        // own canvas. It gets the same language, and its failure fails this picture too.
        auto sub = render(ref, lang);
        if (!sub) return false;
        const float s = N("scale", 1);
        // Offsets are cut to whole pixels, so 10.7 becomes 10. The layer's fill, stroke and
        // opacity play no part here.
        c.blitCanvas(*sub, int(N("x", 0)), int(N("y", 0)), s);
        if (!ok) std::fprintf(stderr, "artgen: %s: bad picture layer\n", where.c_str());
        return ok;
    }
    Shape s;
    // Position and size default to the full canvas, so a "rect" with only a fill paints the
    // background. The other shapes with a centre default to the middle.
    if (shape == "rect") s = Shapes::roundRect(N("x", 0), N("y", 0), N("w", float(c.width())), N("h", float(c.height())), N("r", 0));
    else if (shape == "circle") s = Shapes::circle(N("cx", c.width() / 2.f), N("cy", c.height() / 2.f), N("r", 10));
    else if (shape == "ellipse") s = Shapes::ellipse(N("cx", c.width() / 2.f), N("cy", c.height() / 2.f), N("rx", 10), N("ry", 10));
    else if (shape == "star") s = Shapes::star(N("cx", c.width() / 2.f), N("cy", c.height() / 2.f), N("r", 10), N("ri", 5), int(N("n", 5)), N("rot", 0));
    else if (shape == "heart") s = Shapes::heart(N("cx", c.width() / 2.f), N("cy", c.height() / 2.f), N("s", 20));
    else if (shape == "poly") s = Shapes::polygon(points("pts"));
    else if (shape == "line") s = Shapes::polyline(points("pts"), N("width", 4));
    else if (shape == "arc") s = Shapes::arc(N("cx", c.width() / 2.f), N("cy", c.height() / 2.f), N("r", 10), N("a0", 0), N("a1", 360), N("width", 4));
    else {
        std::fprintf(stderr, "artgen: %s: unknown shape %s\n", where.c_str(), shape.c_str());
        return false;
    }
    // Tested after the shape is built, because building it is what reads the numbers, and before
    // drawShape, so that no shape is drawn from bad values.
    if (!ok) {
        std::fprintf(stderr, "artgen: %s: bad values in a %s layer\n", where.c_str(), shape.c_str());
        return false;
    }
    c.drawShape(s.sdf, s.box, fill, stroke, sw, soft, glow, opacity);
    return true;
}

// Finds icons as well as pictures, since both are in byName_. Each call draws anew and the caller
// owns the canvas.
std::unique_ptr<Canvas> ArtBook::render(const std::string& name, const std::string& lang) {
    const auto it = byName_.find(name);
    if (it == byName_.end()) {
        std::fprintf(stderr, "artgen: unknown picture %s\n", name.c_str());
        return nullptr;
    }
    const rapidjson::Value& desc = entries_[it->second]->desc;
    // The size must be real JSON numbers. Expressions need a canvas to give "w" and "h" a value,
    // and a {name} mark leaves a string behind, so both are refused here.
    if (!desc.HasMember("size") || !desc["size"].IsArray() || desc["size"].Size() != 2 ||
        !desc["size"][0].IsNumber() || !desc["size"][1].IsNumber()) {
        std::fprintf(stderr, "artgen: %s: \"size\" must be [w, h]\n", name.c_str());
        return nullptr;
    }
    auto canvas = std::make_unique<Canvas>(desc["size"][0].GetInt(), desc["size"][1].GetInt());
    // Layers are painted in list order, later ones over earlier ones, and the first that fails
    // drops the picture. Without layers the canvas stays transparent.
    if (desc.HasMember("layers") && desc["layers"].IsArray())
        for (const auto& layer : desc["layers"].GetArray())
            if (!drawLayer(*canvas, layer, lang, name)) return nullptr;
    return canvas;
}

}  // namespace artgen
