#include "gameplay/TilePictureNames.h"

#include <array>
#include <cstdio>

namespace {

constexpr int kColours = 4;

std::string format(const char* pattern, int colour) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, colour);
    return buf;
}

// The four names of one pattern.
class ColourSet {
  public:
    explicit ColourSet(const char* pattern) : pattern_(pattern) {
        for (int c = 1; c <= kColours; ++c) names_[static_cast<size_t>(c - 1)] = format(pattern, c);
    }
    const std::string& operator()(int colour) const {
        if (colour >= 1 && colour <= kColours) return names_[static_cast<size_t>(colour - 1)];
        static std::string other;
        other = format(pattern_, colour);
        return other;
    }

  private:
    const char* pattern_;
    std::array<std::string, kColours> names_;
};

// Every set is built together, on the first call of any: the board's first tiles are made before
// play starts, so no frame of play builds one.
struct AllSets {
    ColourSet head{"gameSc/1_yx_pic_%d.png"};
    ColourSet body{"gameSc/yx_pic_%d_1.png"};
    ColourSet cap{"gameSc/yx_pic_%d_2.png"};
    ColourSet overlay{"gameSc/yx_pic_%d_3.png"};
    ColourSet moving{"gameSc/bMove%d.png"};
    ColourSet spedUp{"gameSc/bSpeed%d.png"};
};

const AllSets& sets() {
    static const AllSets all;
    return all;
}

}  // namespace

const std::string& TilePictureNames::head(int colour) { return sets().head(colour); }
const std::string& TilePictureNames::body(int colour) { return sets().body(colour); }
const std::string& TilePictureNames::cap(int colour) { return sets().cap(colour); }
const std::string& TilePictureNames::overlay(int colour) { return sets().overlay(colour); }
const std::string& TilePictureNames::moving(int colour) { return sets().moving(colour); }
const std::string& TilePictureNames::spedUp(int colour) { return sets().spedUp(colour); }
