#pragma once
// Armature definitions: bones with a setup pose and named movements of keyframes.
//
// The file format is our own small JSON subset, documented in engine/README.md. Parsing never
// throws: fields of the wrong type keep their defaults and are reported once per file.
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// One bone of the setup pose. Positions in points (parent bone space, y up), rotation in
/// degrees clockwise, opacity 0..255.
struct BoneData {
    std::string name;
    std::string parent;   ///< "" for a bone hanging from the armature itself
    std::string picture;  ///< sprite-frame name or file; "" for a bone without a picture
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
    float anchorX = 0.5f, anchorY = 0.5f;
    float opacity = 255;
    int z = 0;
};

/// One keyframe of one bone. Only the fields in `has` are animated; the others keep the setup pose.
struct BoneFrame {
    enum Field : unsigned { X = 1, Y = 2, ScaleX = 4, ScaleY = 8, Rotation = 16, Opacity = 32 };
    float t = 0;  ///< seconds from the start of the movement
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, opacity = 255;
    unsigned has = 0;
};

struct MovementData {
    std::string name;
    float duration = 0;  ///< seconds; at least the last keyframe's time
    bool loop = false;
    /// Keyframes per bone name, sorted by time.
    std::unordered_map<std::string, std::vector<BoneFrame>> frames;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;  ///< parents always before their children
    std::vector<MovementData> movements;

    /// The movement called `name`, or null.
    const MovementData* findMovement(const std::string& movementName) const;
};

/// Parses one armature file (text). Appends every armature it defines to `out` and returns how
/// many it added; 0 (logged once, naming `nameForLog`) when the document is not a usable
/// armature file.
int parseArmatureJson(const std::string& text, const std::string& nameForLog, std::vector<ArmatureData>& out);

}  // namespace eng
