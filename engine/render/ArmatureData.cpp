/*
 * Turns JSON text into armature definitions that the player can use without further checks on
 * order. parseArmatureJson() hands each armature object to readArmature(), which reads bones and
 * movements, puts parents before children and sorts keyframes by time. The readers share one
 * Problems object and carry on past bad fields, so a partly damaged file still yields what is
 * usable. All text is copied into the result, which therefore does not depend on the JSON
 * document.
 */
#include "render/ArmatureData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>

#include "core/Log.h"

namespace eng {

const MovementData* ArmatureData::findMovement(const std::string& movementName) const {
    // The first match wins when a name occurs twice. The pointer refers into the vector and holds
    // only while movements is left unchanged.
    for (const auto& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

namespace {

using JValue = rapidjson::Value;

// Collects the first type problem of a file, so a damaged file costs one log line, not hundreds.
struct Problems {
    std::string first;
    int count = 0;
    void add(const std::string& what) {
        if (count++ == 0) first = what;
    }
};

// Returns true only when out was written; otherwise out keeps the caller's default. A missing key
// is normal and goes unreported, unlike a wrong type. obj must already be known to be a JSON
// object, as FindMember requires.
bool readFloat(const JValue& obj, const char* key, float& out, Problems& p, const std::string& where) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return false;
    if (!it->value.IsNumber()) {
        p.add(where + "." + key + " is not a number");
        return false;
    }
    // A number beyond the float range would become infinity, and interpolating towards it gives
    // NaN (inf * 0) in the bone's transform: it keeps the default like a value of the wrong type.
    const float value = static_cast<float>(it->value.GetDouble());
    if (!std::isfinite(value)) {
        p.add(where + "." + key + " is out of range");
        return false;
    }
    out = value;
    return true;
}

bool readString(const JValue& obj, const char* key, std::string& out, Problems& p, const std::string& where) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return false;
    if (!it->value.IsString()) {
        p.add(where + "." + key + " is not a text");
        return false;
    }
    // Copied by length, so a text containing a NUL character is not cut short.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

void readBone(const JValue& b, std::vector<BoneData>& bones, Problems& p) {
    if (!b.IsObject()) {
        p.add("a bone is not an object");
        return;
    }
    BoneData bone;
    // Bones are linked and looked up by name, so one without a name is left out. Every other field
    // may fail and keep its default.
    if (!readString(b, "name", bone.name, p, "bone") || bone.name.empty()) {
        p.add("a bone has no name");
        return;
    }
    const std::string where = "bone " + bone.name;
    readString(b, "parent", bone.parent, p, where);
    readString(b, "picture", bone.picture, p, where);
    readFloat(b, "x", bone.x, p, where);
    readFloat(b, "y", bone.y, p, where);
    readFloat(b, "scaleX", bone.scaleX, p, where);
    readFloat(b, "scaleY", bone.scaleY, p, where);
    readFloat(b, "rotation", bone.rotation, p, where);
    readFloat(b, "anchorX", bone.anchorX, p, where);
    readFloat(b, "anchorY", bone.anchorY, p, where);
    readFloat(b, "opacity", bone.opacity, p, where);
    // The limits are applied in double because float cannot hold INT_MAX exactly; it would round
    // up to 2147483648, which is already outside int. A z of 1e12 becomes INT_MAX, and 2.7 becomes
    // 2.
    float z = 0;
    // Saturate: a z beyond the int range (casting it would be undefined) still sorts last or first.
    if (readFloat(b, "z", z, p, where))
        bone.z = static_cast<int>(std::clamp(static_cast<double>(z), double{INT_MIN}, double{INT_MAX}));
    // Armature::create() casts this to uint8_t, so it has to stay within 0..255.
    bone.opacity = std::clamp(bone.opacity, 0.0f, 255.0f);
    bones.push_back(std::move(bone));
}

// Orders bones so that every parent comes before its children; unknown parents, duplicates and
// cycles are cut loose (the bone hangs from the armature) rather than dropped.
std::vector<BoneData> orderBones(std::vector<BoneData> bones, Problems& p) {
    std::unordered_set<std::string> names;
    std::vector<BoneData> unique;
    for (auto& b : bones) {
        // The first definition of a name is kept and later ones are left out, since children refer
        // to a parent by name alone.
        if (!names.insert(b.name).second) {
            p.add("bone " + b.name + " is defined twice");
            continue;
        }
        unique.push_back(std::move(b));
    }
    // Runs after all names are collected, so a child may be listed before its parent in the file.
    for (auto& b : unique)
        if (!b.parent.empty() && (b.parent == b.name || !names.count(b.parent))) {
            p.add("bone " + b.name + " has an unknown parent");
            b.parent.clear();
        }
    std::vector<BoneData> ordered;
    std::unordered_set<std::string> placed;
    std::vector<bool> done(unique.size(), false);
    bool progress = true;
    // Each pass places the bones whose parent is already placed. For C under B, B under A, listed
    // as C, B, A, the first pass places A, the second B and the third C. A pass that places
    // nothing ends the loop, so a cycle cannot keep it running.
    while (ordered.size() < unique.size() && progress) {
        progress = false;
        for (std::size_t i = 0; i < unique.size(); ++i) {
            if (done[i]) continue;
            if (unique[i].parent.empty() || placed.count(unique[i].parent)) {
                placed.insert(unique[i].name);
                ordered.push_back(unique[i]);
                done[i] = true;
                progress = true;
            }
        }
    }
    // Bones hanging below a cycle are left over too. With A and B as each other's parent and C
    // under B, all three lose their parent and end up directly on the armature.
    for (std::size_t i = 0; i < unique.size(); ++i)
        if (!done[i]) {  // part of a cycle
            p.add("bone " + unique[i].name + " is its own ancestor");
            unique[i].parent.clear();
            ordered.push_back(unique[i]);
        }
    return ordered;
}

void readMovement(const JValue& m, std::vector<MovementData>& out, Problems& p) {
    if (!m.IsObject()) {
        p.add("a movement is not an object");
        return;
    }
    MovementData mv;
    if (!readString(m, "name", mv.name, p, "movement") || mv.name.empty()) {
        p.add("a movement has no name");
        return;
    }
    const std::string where = "movement " + mv.name;
    readFloat(m, "duration", mv.duration, p, where);
    if (const auto it = m.FindMember("loop"); it != m.MemberEnd()) {
        if (it->value.IsBool())
            mv.loop = it->value.GetBool();
        else
            p.add(where + ".loop is not true/false");
    }
    // Latest keyframe time over all bones, used as the lower limit of the duration: a duration of
    // 1 with a keyframe at 1.5 becomes 1.5, and -2 without keyframes becomes 0.
    float last = 0;
    if (const auto fr = m.FindMember("frames"); fr != m.MemberEnd()) {
        if (!fr->value.IsObject()) {
            p.add(where + ".frames is not an object");
        } else {
            for (const auto& bone : fr->value.GetObject()) {
                const std::string boneName(bone.name.GetString(), bone.name.GetStringLength());
                if (!bone.value.IsArray()) {
                    p.add(where + " frames of " + boneName + " are not a list");
                    // Only this bone's list is skipped; the movement and its other bones stay.
                    continue;
                }
                std::vector<BoneFrame> frames;
                for (const auto& f : bone.value.GetArray()) {
                    if (!f.IsObject()) {
                        p.add(where + " has a keyframe that is not an object");
                        continue;
                    }
                    BoneFrame k;
                    const std::string kw = where + " " + boneName;
                    // A keyframe without a valid t stays at 0, and a negative t is moved there, so
                    // no keyframe lies before the start.
                    readFloat(f, "t", k.t, p, kw);
                    if (k.t < 0) k.t = 0;
                    // The bit is set only after a successful read. A missing or damaged field
                    // therefore follows the setup pose during playback instead of the default
                    // stored in the keyframe.
                    if (readFloat(f, "x", k.x, p, kw)) k.has |= BoneFrame::X;
                    if (readFloat(f, "y", k.y, p, kw)) k.has |= BoneFrame::Y;
                    if (readFloat(f, "scaleX", k.scaleX, p, kw)) k.has |= BoneFrame::ScaleX;
                    if (readFloat(f, "scaleY", k.scaleY, p, kw)) k.has |= BoneFrame::ScaleY;
                    if (readFloat(f, "rotation", k.rotation, p, kw)) k.has |= BoneFrame::Rotation;
                    if (readFloat(f, "opacity", k.opacity, p, kw)) {
                        k.opacity = std::clamp(k.opacity, 0.0f, 255.0f);
                        k.has |= BoneFrame::Opacity;
                    }
                    last = std::max(last, k.t);
                    frames.push_back(k);
                }
                // Playback searches forward and needs ascending times. Stability keeps file order
                // for equal times, which allows a jump: with two keyframes at t = 1, the pose
                // approaches the first and continues from the second once 1 is reached.
                std::stable_sort(frames.begin(), frames.end(),
                                 [](const BoneFrame& a, const BoneFrame& b) { return a.t < b.t; });
                // Empty lists are not stored, so an entry has at least one keyframe. If a bone
                // name occurs twice, the later non-empty list replaces the earlier one.
                if (!frames.empty()) mv.frames[boneName] = std::move(frames);
            }
        }
    }
    // A duration shorter than the keyframes would cut the movement; negative or missing ones too.
    mv.duration = std::max(mv.duration, last);
    out.push_back(std::move(mv));
}

bool readArmature(const JValue& a, const JValue* movements, ArmatureData& out, Problems& p) {
    if (!a.IsObject()) {
        p.add("armature is not an object");
        return false;
    }
    // On failure out may be partly filled, so it is to be used only when the result is true; the
    // callers drop it otherwise.
    if (!readString(a, "name", out.name, p, "armature") || out.name.empty()) {
        p.add("armature has no name");
        return false;
    }
    std::vector<BoneData> bones;
    if (const auto it = a.FindMember("bones"); it != a.MemberEnd()) {
        if (it->value.IsArray())
            for (const auto& b : it->value.GetArray()) readBone(b, bones, p);
        else
            p.add("armature " + out.name + ".bones is not a list");
    }
    out.bones = orderBones(std::move(bones), p);
    // An armature's own movements replace the list passed in; the two are not merged.
    if (const auto it = a.FindMember("movements"); it != a.MemberEnd()) movements = &it->value;
    if (movements != nullptr) {
        if (movements->IsArray())
            for (const auto& m : movements->GetArray()) readMovement(m, out.movements, p);
        else
            p.add("movements is not a list");
    }
    return true;
}

}  // namespace

int parseArmatureJson(const std::string& text, const std::string& nameForLog, std::vector<ArmatureData>& out) {
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested hostile file cannot overflow the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // A syntax error rejects the whole text, and out is left untouched.
    if (doc.HasParseError()) {
        ENG_LOGE("armature file %s: not JSON (%s at %zu)", nameForLog.c_str(),
                 rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return 0;
    }
    if (!doc.IsObject()) {
        ENG_LOGE("armature file %s: not a JSON object", nameForLog.c_str());
        return 0;
    }
    Problems p;
    int added = 0;
    const JValue* movements = nullptr;
    // The top-level movements serve the single "armature" entry only. Entries of "armatures" are
    // given null and must bring their own.
    if (const auto it = doc.FindMember("movements"); it != doc.MemberEnd()) movements = &it->value;
    if (const auto it = doc.FindMember("armature"); it != doc.MemberEnd()) {
        ArmatureData a;
        if (readArmature(it->value, movements, a, p)) {
            out.push_back(std::move(a));
            ++added;
        }
    }
    // Both keys may be present in one file; the single armature is then appended before those of
    // the list.
    if (const auto it = doc.FindMember("armatures"); it != doc.MemberEnd()) {
        if (!it->value.IsArray()) {
            p.add("armatures is not a list");
        } else {
            // An entry that fails is skipped without affecting the others, and only appended ones
            // are counted.
            for (const auto& entry : it->value.GetArray()) {
                ArmatureData a;
                if (readArmature(entry, nullptr, a, p)) {
                    out.push_back(std::move(a));
                    ++added;
                }
            }
        }
    }
    if (p.count > 0)
        ENG_LOGW("armature file %s: %d problem(s), first: %s", nameForLog.c_str(), p.count, p.first.c_str());
    // Logged only when nothing else explains the empty result, for example for "{}" or an empty
    // "armatures" list. With a problem recorded, the warning above has already named the file.
    if (added == 0 && p.count == 0) ENG_LOGE("armature file %s: defines no armature", nameForLog.c_str());
    return added;
}

}  // namespace eng
