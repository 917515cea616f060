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

// The four names of one pattern, built on first use.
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

}  // namespace

const std::string& TilePictureNames::head(int colour) {
    static const ColourSet names("gameSc/1_yx_pic_%d.png");
    return names(colour);
}

const std::string& TilePictureNames::body(int colour) {
    static const ColourSet names("gameSc/yx_pic_%d_1.png");
    return names(colour);
}

const std::string& TilePictureNames::cap(int colour) {
    static const ColourSet names("gameSc/yx_pic_%d_2.png");
    return names(colour);
}

const std::string& TilePictureNames::overlay(int colour) {
    static const ColourSet names("gameSc/yx_pic_%d_3.png");
    return names(colour);
}

const std::string& TilePictureNames::moving(int colour) {
    static const ColourSet names("gameSc/bMove%d.png");
    return names(colour);
}

const std::string& TilePictureNames::spedUp(int colour) {
    static const ColourSet names("gameSc/bSpeed%d.png");
    return names(colour);
}
